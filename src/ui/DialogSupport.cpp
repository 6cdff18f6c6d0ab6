#include "ui/DialogSupport.h"

#include "platform/Services.h"
#include "ui/ScheduleTimers.h"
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
    const PixelSize screen = host().screen ? host().screen->screenSize() : PixelSize{};
    if (screen.width > 0 && screen.height > 0)
        dialog->move((screen.width - dialog->width()) / 2, (screen.height - dialog->height()) / 2);
}

} // namespace zeb
