#pragma once
// What apply-bench and change-bench set up alike: the program's own wallpaper
// path (registry, work surfaces, desktop service and root-window setter) on an X
// connection, with no QApplication. Images and the X root window need none, and
// it would cost a second X connection plus the platform plugin at every start.
#include "core/Model.h"
#include "platform/RegistryFile.h"
#include "platform/Services.h"
#include "platform/SystemColors.h"
#include "platform/desktop/LinuxDesktopService.h"
#include "platform/desktop/MonitorLayout.h"
#include "platform/desktop/X11RootBackend.h"
#include "platform/picture/ImageSurface.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace bench {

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
    std::vector<zeb::NamedMonitor> monitors() override {
        std::vector<zeb::NamedMonitor> out;
        for (const QRect& m : m_monitors)
            out.push_back({{m.x(), m.y(), m.width(), m.height()}, {}});
        return out;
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
    bool showsPixelsBeforeFile() const override { return m_real.showsPixelsBeforeFile(); }
    bool done = false;

  private:
    zeb::DesktopService& m_real;
};

class NoCursor : public zeb::BusyCursor {
  public:
    void setBusy(bool) override {}
};

// tile, center or stretch as ApplyWallpaper's position and stretch; false for
// anything else, after saying so.
inline bool ParsePlacement(const char* word, uint8_t& position, uint8_t& stretch) {
    position = std::strcmp(word, "tile") == 0 ? 1 : 0;
    stretch = std::strcmp(word, "stretch") == 0 ? 1 : 0;
    if (!position && !stretch && std::strcmp(word, "center") != 0) {
        std::fprintf(stderr, "placement must be tile, center or stretch\n");
        return false;
    }
    return true;
}

// The services installed for the life of the object. The connection that told
// the screen size becomes the root-window setter's own; `backend` replaces that
// setter when given.
class BenchHost {
  public:
    BenchHost(Display* display, std::unique_ptr<zeb::DesktopBackend> backend = {})
        : m_screen(zeb::ReadMonitors(display)),
          m_installed(Services(m_registry, m_screen, m_cursor)), m_offScr(zeb::WindowColor(), true),
          m_wallOffScr(zeb::DesktopColor(), false), m_x11(new zeb::X11RootBackend),
          m_rootBackend(m_x11), m_desktop(backend ? std::move(backend) : std::move(m_rootBackend)),
          checked(m_desktop) {
        m_x11->adoptConnection(display);
        zeb::host().picOffScr = &m_offScr;
        zeb::host().picWallOffScr = &m_wallOffScr;
        zeb::host().desktop = &checked;
    }

    // Why the last change did not reach the screen, for the message.
    void reportFailure() const {
        const std::string& error = m_x11->lastError();
        std::fprintf(stderr, "the wallpaper was not set%s%s\n", error.empty() ? "" : ": ",
                     error.c_str());
    }

  private:
    static zeb::Host Services(zeb::RegistryFile& registry, DisplayScreen& screen,
                              NoCursor& cursor) {
        zeb::model().app.TempDelete = 1;
        zeb::Host h;
        h.registry = &registry;
        h.screen = &screen;
        h.cursor = &cursor;
        return h;
    }

    zeb::RegistryFile m_registry;
    DisplayScreen m_screen;
    NoCursor m_cursor;
    zeb::ScopedHost m_installed;
    // The surfaces read the system colours, which live in the registry.
    zeb::ImageSurface m_offScr;
    zeb::ImageSurface m_wallOffScr;
    zeb::X11RootBackend* m_x11;
    std::unique_ptr<zeb::DesktopBackend> m_rootBackend;
    zeb::LinuxDesktopService m_desktop;

  public:
    CheckedDesktop checked;
};

} // namespace bench
