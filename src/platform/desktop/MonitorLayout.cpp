/*
 * Reads the X server's view of the default screen: the monitor rectangles, the RandR output names
 * and the window manager's workspace count. The functions share nothing but the Display passed in,
 * and each frees every reply it takes from Xlib before it returns. ReadMonitors asks RandR 1.5
 * first, Xinerama only when RandR left the list empty, and falls back to the whole root; every
 * rectangle passes through Keep, which cuts it to the root and drops empty ones and repeats.
 */
#include "platform/desktop/MonitorLayout.h"

#include <algorithm>

// Xlib's macros (None, Bool, Status) break Qt's headers: it comes after them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

namespace zeb {

namespace {

// Rectangles as the root holds them: cut to it, empty ones dropped, each once
// (a mirrored pair shows the same rectangle twice).
void Keep(std::vector<QRect>& out, QRect monitor, QRect root) {
    // The intersection with the root: a monitor at (1800,0,400,300) on a 1920x1080 root is kept as
    // (1800,0,120,300), and one lying wholly outside becomes empty and is dropped.
    const QRect shown = monitor & root;
    if (!shown.isEmpty() && std::find(out.begin(), out.end(), shown) == out.end())
        out.push_back(shown);
}

} // namespace

std::vector<QRect> ReadMonitors(Display* d) {
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    const QRect whole(0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen));
    std::vector<QRect> out;
    int event = 0, error = 0, major = 0, minor = 0;
    // XRRGetMonitors exists only from RandR 1.5, so older servers never reach the call.
    if (XRRQueryExtension(d, &event, &error) && XRRQueryVersion(d, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        // True asks for the active monitors only.
        if (XRRMonitorInfo* monitors = XRRGetMonitors(d, root, True, &count)) {
            for (int i = 0; i < count; ++i)
                Keep(out,
                     QRect(monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height),
                     whole);
            XRRFreeMonitors(monitors);
        }
    }
    // Xinerama is asked only when RandR gave no rectangle.
    if (out.empty() && XineramaQueryExtension(d, &event, &error) && XineramaIsActive(d)) {
        int count = 0;
        if (XineramaScreenInfo* screens = XineramaQueryScreens(d, &count)) {
            for (int i = 0; i < count; ++i)
                Keep(out,
                     QRect(screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height),
                     whole);
            XFree(screens);
        }
    }
    if (out.empty() && !whole.isEmpty())
        out.push_back(whole);
    return out;
}

std::vector<std::string> ReadOutputNames(Display* d) {
    std::vector<std::string> names;
    int event = 0, error = 0;
    if (!XRRQueryExtension(d, &event, &error))
        return names;
    XRRScreenResources* resources =
        XRRGetScreenResourcesCurrent(d, RootWindow(d, DefaultScreen(d)));
    if (!resources)
        return names;
    for (int i = 0; i < resources->noutput; ++i) {
        if (XRROutputInfo* info = XRRGetOutputInfo(d, resources, resources->outputs[i])) {
            // The name is built from its given length, not read up to a terminating zero.
            names.emplace_back(info->name, static_cast<size_t>(info->nameLen));
            XRRFreeOutputInfo(info);
        }
    }
    XRRFreeScreenResources(resources);
    return names;
}

int ReadWorkspaceCount(Display* d) {
    // A window manager that keeps hundreds of workspaces is not one to believe.
    const long kMost = 64;
    // With only_if_exists set, an atom nobody has interned comes back as None rather than being
    // created, so no window manager has published the count.
    const Atom atom = XInternAtom(d, "_NET_NUMBER_OF_DESKTOPS", True);
    if (atom == None)
        return 1;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long count = 1;
    // One 32-bit item from offset 0; Xlib hands back 32-bit items as longs, hence the read through
    // a long.
    if (XGetWindowProperty(d, RootWindow(d, DefaultScreen(d)), atom, 0, 1, False, XA_CARDINAL,
                           &type, &format, &items, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && items == 1 && data)
        count = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    // A count of 0 becomes 1 and one of 200 becomes 64.
    return static_cast<int>(std::clamp(count, 1L, kMost));
}

} // namespace zeb
