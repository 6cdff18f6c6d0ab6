// apply-bench PICTURE tile|center|stretch
// Sets PICTURE as the wallpaper of the current X display through the program's
// own ApplyWallpaper, the work surfaces and the root-window setter, then exits.
// With ZEB_BENCH_DESKTOP=gnome the GNOME backend takes the root-window setter's
// place: it composes the screen and calls gsettings (GSETTINGS_BACKEND=memory
// keeps that from any real desktop).
#include "core/Model.h"
#include "engine/WallpaperApplier.h"
#include "platform/RegistryFile.h"
#include "platform/Services.h"
#include "platform/SystemColors.h"
#include "platform/desktop/BackendFactory.h"
#include "platform/desktop/LinuxDesktopService.h"
#include "platform/desktop/MonitorLayout.h"
#include "platform/desktop/X11RootBackend.h"
#include "platform/picture/ImageSurface.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The primary screen is the first monitor, as the program's windows see it.
class DisplayScreen : public zeb::ScreenInfo {
  public:
    explicit DisplayScreen(std::vector<QRect> monitors) : m_monitors(std::move(monitors)) {}
    zeb::PixelSize screenSize() override {
        return {m_monitors.front().width(), m_monitors.front().height()};
    }
    zeb::PixelSize largestMonitor() override {
        zeb::PixelSize largest{0, 0};
        for (const QRect& m : m_monitors)
            largest = {std::max(largest.width, m.width()), std::max(largest.height, m.height())};
        return largest;
    }

  private:
    std::vector<QRect> m_monitors;
};

// So that a picture that never reached the screen cannot pass for a fast one.
class CheckedDesktop : public zeb::DesktopService {
  public:
    explicit CheckedDesktop(zeb::DesktopService& real) : m_real(real) {}
    bool setWallpaper(const zeb::WallpaperRequest& request) override {
        done = m_real.setWallpaper(request);
        return done;
    }
    bool done = false;

  private:
    zeb::DesktopService& m_real;
};

class NoCursor : public zeb::BusyCursor {
  public:
    void setBusy(bool) override {}
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PICTURE tile|center|stretch\n", argv[0]);
        return 2;
    }
    uint8_t position = 0, stretch = 0;
    if (std::strcmp(argv[2], "tile") == 0) {
        position = 1;
    } else if (std::strcmp(argv[2], "stretch") == 0) {
        stretch = 1;
    } else if (std::strcmp(argv[2], "center") != 0) {
        std::fprintf(stderr, "placement must be tile, center or stretch\n");
        return 2;
    }

    // No QApplication: images and the X root window need none, and it would cost
    // a second X connection plus the platform plugin at every start.
    // The connection that tells the screen size becomes the setter's own.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }

    zeb::model().app.TempDelete = 1;
    zeb::RegistryFile registry;
    DisplayScreen screen(zeb::ReadMonitors(display));
    NoCursor cursor;
    zeb::Host h;
    h.registry = &registry;
    h.screen = &screen;
    h.cursor = &cursor;
    zeb::ScopedHost installed(h);
    // The surfaces read the system colours, which live in the registry.
    zeb::ImageSurface offScr(zeb::WindowColor(), true);
    zeb::ImageSurface wallOffScr(zeb::DesktopColor(), false);
    auto backend = std::make_unique<zeb::X11RootBackend>();
    zeb::X11RootBackend* x11 = backend.get();
    x11->adoptConnection(display);
    const char* kind = std::getenv("ZEB_BENCH_DESKTOP");
    zeb::LinuxDesktopService desktop(kind && std::strcmp(kind, "gnome") == 0
                                         ? zeb::BackendFactory::make(zeb::DesktopKind::Gnome)
                                         : std::move(backend));
    zeb::host().picOffScr = &offScr;
    zeb::host().picWallOffScr = &wallOffScr;
    CheckedDesktop checked(desktop);
    zeb::host().desktop = &checked;

    zeb::ApplyWallpaper(argv[1], position, stretch, 0);
    if (!checked.done) {
        std::fprintf(stderr, "the wallpaper was not set%s%s\n",
                     x11->lastError().empty() ? "" : ": ", x11->lastError().c_str());
        return 1;
    }
    return 0;
}
