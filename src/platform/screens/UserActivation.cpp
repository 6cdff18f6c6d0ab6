#include "platform/screens/UserActivation.h"

#include "platform/desktop/ProcessRunner.h"

#include <QGuiApplication>
#include <QString>
#include <QWindow>
#include <string>
#include <unistd.h>

// Last: Xlib defines macros (None, Bool, Status) that clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zeb {
namespace {

constexpr long kSourcePager = 2;

// The server's time now: the timestamp of a property change on a window of a
// connection of our own, as the toolkit's connection does not hand out its events.
Time ServerTimeNow(Display* ownDisplay) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    const Window probe =
        XCreateWindow(ownDisplay, DefaultRootWindow(ownDisplay), 0, 0, 1, 1, 0, CopyFromParent,
                      InputOnly, CopyFromParent, CWEventMask, &attributes);
    const Atom name = XInternAtom(ownDisplay, "_ZEBRINE_TIME", False);
    XChangeProperty(ownDisplay, probe, name, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(ownDisplay, probe, PropertyChangeMask, &event);
    XDestroyWindow(ownDisplay, probe);
    return event.xproperty.time;
}

// Whether the running window manager takes _NET_ACTIVE_WINDOW requests.
bool ManagerActivates(Display* display) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom wanted = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM,
                           &type, &format, &count, &after, &data) != Success ||
        !data)
        return false;
    bool found = false;
    if (type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == wanted;
    }
    XFree(data);
    return found;
}

// sway (1.8 on) ties the token its exec gives a program to that program's first
// window: the second start's refusal box spends it, and the running window's
// request with the same token is then turned down. sway's own command socket
// focuses the window whatever became of the token; the session's SWAYSOCK says
// that socket is there to ask.
bool FocusThroughSway() {
    if (qEnvironmentVariableIsEmpty("SWAYSOCK"))
        return false;
    return ProcessRunner::run({"swaymsg", "[pid=" + std::to_string(getpid()) + "]", "focus"}).ok();
}

} // namespace

bool ActivateForUser(QWindow* window, const QString& activationToken) {
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("wayland")) {
        if (!window)
            return false;
        bool asked = false;
        if (!activationToken.isEmpty()) {
            // Qt's xdg-shell integration sends the token it finds here with its next
            // activation request, and then drops it.
            qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
            window->requestActivate();
            asked = true;
        }
        return FocusThroughSway() || asked;
    }
    // Only the X11 platform: the offscreen one may answer to the X11 interface too,
    // without a display behind it.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display() || !window || !window->handle())
        return false;
    Display* own = XOpenDisplay(DisplayString(x11->display()));
    if (!own)
        return false;
    const bool managed = ManagerActivates(own);
    const Time now = managed ? ServerTimeNow(own) : 0;
    XCloseDisplay(own);
    if (!managed)
        return false;

    // Sent on the toolkit's connection, after the map request that restores a
    // minimised window.
    Display* display = x11->display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window->winId());
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = kSourcePager;
    event.xclient.data.l[1] = static_cast<long>(now);
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    return true;
}

} // namespace zeb
