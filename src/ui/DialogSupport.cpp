#include "ui/DialogSupport.h"

#include "platform/Services.h"
#include "ui/ScheduleTimers.h"
#include "ui/ScreenPlace.h"
#include "ui/Twips.h"

#include <QWidget>

namespace zeb {

// A null schedule makes both the constructor and the destructor do nothing. Otherwise every pause
// made here is matched by one resume when the scope ends.
SchedulePause::SchedulePause(ScheduleTimers* schedule) : m_schedule(schedule) {
    if (m_schedule)
        m_schedule->PauseSchedule();
}

SchedulePause::~SchedulePause() {
    if (m_schedule)
        m_schedule->ResumeSchedule();
}

// The size is fixed from twips through `Px`. The dialog is centred only when a primary screen
// rectangle is valid; otherwise its position is left as it is.
void PlaceDialog(QWidget* dialog, int widthTwips, int heightTwips) {
    dialog->setFixedSize(Px(widthTwips), Px(heightTwips));
    if (PrimaryScreenRect().isValid())
        dialog->move(CentredOnPrimaryScreen(dialog->size()));
}

} // namespace zeb
