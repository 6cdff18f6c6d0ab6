#include "ui/DialogSupport.h"

#include "platform/Services.h"
#include "ui/ScheduleTimers.h"
#include "ui/Twips.h"

#include <QWidget>

namespace zeb {

SchedulePause::SchedulePause(ScheduleTimers* schedule) : m_schedule(schedule) {
    if (m_schedule)
        m_schedule->PauseSchedule();
}

SchedulePause::~SchedulePause() {
    if (m_schedule)
        m_schedule->ResumeSchedule();
}

void PlaceDialog(QWidget* dialog, int widthTwips, int heightTwips) {
    dialog->setFixedSize(Px(widthTwips), Px(heightTwips));
    const PixelSize screen = host().screen ? host().screen->screenSize() : PixelSize{};
    if (screen.width > 0 && screen.height > 0)
        dialog->move((screen.width - dialog->width()) / 2, (screen.height - dialog->height()) / 2);
}

} // namespace zeb
