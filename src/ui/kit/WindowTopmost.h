#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

namespace zeb {

// Puts a window into the window manager's "above" band or takes it out, without
// re-creating, hiding or moving it. Before the window exists the state is only
// remembered and takes effect when it is first shown.
void SetAlwaysOnTop(QWidget* window, bool above);
bool IsAlwaysOnTop(const QWidget* window);

// The main window's band as WndFrontView says: 1 above, 0 normal, any other
// value leaves it as it is.
void ApplyWndFrontView(QWidget* mainWindow);

// The program's main window, for the host's end-of-run signals; null before
// there is one. Dialogs never ask it: they step around the owner they are given.
QWidget* MainWindow();
void SetMainWindow(QWidget* window);

// Held by each of the program's dialogs while it is open: the main window leaves
// the topmost band so it never hides the dialog, and comes back from
// WndFrontView when the last release held goes (the help window may stay open
// across a dialog). A null window is left alone.
class TopmostRelease {
  public:
    explicit TopmostRelease(QWidget* mainWindow);
    ~TopmostRelease();
    TopmostRelease(const TopmostRelease&) = delete;
    TopmostRelease& operator=(const TopmostRelease&) = delete;

  private:
    QPointer<QWidget> m_window;
};

// A release of the main window for as long as the result is held: for the help
// window, which is no dialog of the main window's.
std::shared_ptr<void> ReleaseMainWindow();

} // namespace zeb
