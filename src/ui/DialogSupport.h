#pragma once

#include <QPointer>

class QWidget;

namespace zeb {

class frmMain;

// Stops both schedule timers of the main window for a scope: a dialog or chooser
// that edits what a schedule reads must not race a wallpaper change. The timer of
// the current mode runs again afterwards. Without a main window it does nothing.
class SchedulePause {
  public:
    explicit SchedulePause(QWidget* mainWindow);
    ~SchedulePause();
    SchedulePause(const SchedulePause&) = delete;
    SchedulePause& operator=(const SchedulePause&) = delete;

  private:
    QPointer<frmMain> m_window;
};

// The program's main window when it is one (null while a dialog is tested alone).
frmMain* MainForm();

// Gives a dialog its designed client size in twips, fixed, and puts it in the
// middle of the screen.
void PlaceDialog(QWidget* dialog, int widthTwips, int heightTwips);

} // namespace zeb
