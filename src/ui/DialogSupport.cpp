#include "ui/DialogSupport.h"

#include "platform/Services.h"
#include "ui/ScheduleTimers.h"
#include "ui/ScreenPlace.h"
#include "ui/Twips.h"
#include "ui/WindowTopmost.h"
#include "ui/frmMain.h"

#include <QWidget>

namespace zeb {

SchedulePause::SchedulePause(QWidget* mainWindow) : m_window(qobject_cast<frmMain*>(mainWindow)) {
    if (m_window && m_window->Schedule())
        m_window->Schedule()->PauseSchedule();
}

SchedulePause::~SchedulePause() {
    if (m_window && m_window->Schedule())
        m_window->Schedule()->ResumeSchedule();
}

frmMain* MainForm() {
    return qobject_cast<frmMain*>(MainWindow());
}

void PlaceDialog(QWidget* dialog, int widthTwips, int heightTwips) {
    dialog->setFixedSize(Px(widthTwips), Px(heightTwips));
    if (PrimaryScreenRect().isValid())
        dialog->move(CentredOnPrimaryScreen(dialog->size()));
}

} // namespace zeb
