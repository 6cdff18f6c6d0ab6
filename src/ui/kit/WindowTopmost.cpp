#include "ui/kit/WindowTopmost.h"

#include "core/Model.h"
#include "platform/startup/QtPlatformChoice.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace zeb {

namespace {

QPointer<QWidget>& MainWindowRef() {
    static QPointer<QWidget> window;
    return window;
}

// Releases held now; only the last one to go gives the band back.
int g_releases = 0;

} // namespace

void SetAlwaysOnTop(QWidget* window, bool above) {
    if (!window)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, above);
    // setWindowFlags would re-create the native window (it blinks and may move);
    // the widget's copy is updated quietly and the live window told directly,
    // which on X11 becomes a _NET_WM_STATE_ABOVE request to the window manager.
    window->overrideWindowFlags(flags);
    // Wayland has no request for the band: the choice is kept, and the live
    // window is left alone rather than having its decoration rebuilt for nothing.
    if (!CanPlaceWindows())
        return;
    if (QWindow* handle = window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, above);
}

bool IsAlwaysOnTop(const QWidget* window) {
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void ApplyWndFrontView(QWidget* mainWindow) {
    const uint8_t front = model().app.WndFrontView;
    if (front == 1)
        SetAlwaysOnTop(mainWindow, true);
    else if (front == 0)
        SetAlwaysOnTop(mainWindow, false);
}

QWidget* MainWindow() {
    return MainWindowRef().data();
}

void SetMainWindow(QWidget* window) {
    MainWindowRef() = window;
}

TopmostRelease::TopmostRelease(QWidget* mainWindow) : m_window(mainWindow) {
    ++g_releases;
    SetAlwaysOnTop(m_window, false);
}

TopmostRelease::~TopmostRelease() {
    if (--g_releases == 0)
        ApplyWndFrontView(m_window);
}

std::shared_ptr<void> ReleaseMainWindow() {
    return std::make_shared<TopmostRelease>(MainWindow());
}

} // namespace zeb
