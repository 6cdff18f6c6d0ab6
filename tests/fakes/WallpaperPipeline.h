#pragma once

#include "fakes/Fakes.h"
#include "platform/SystemColors.h"
#include "platform/picture/ImageSurface.h"

// Header-only: only the groups that link the picture code include it.
namespace zeb::test {

// What ApplyWallpaper drives, with its real parts: the main window's two work
// surfaces in the test's colours, over the registry and desktop that `base`
// names. A screen and a cursor of its own stand in where `base` brings none.
// Installed as the host's services for the object's lifetime.
template <class WallSurface = ImageSurface> class WallpaperPipeline {
  public:
    WallpaperPipeline(const Host& base, Rgb windowColour, Rgb desktopColour)
        : offScr(windowColour, true), wallOffScr(desktopColour, false), m_scope(services(base)) {}
    WallpaperPipeline(const WallpaperPipeline&) = delete;
    WallpaperPipeline& operator=(const WallpaperPipeline&) = delete;

    FixedScreen screen;
    RecordingCursor cursor;
    ImageSurface offScr;
    WallSurface wallOffScr;

  private:
    Host services(Host h) {
        if (!h.screen)
            h.screen = &screen;
        if (!h.cursor)
            h.cursor = &cursor;
        h.picOffScr = &offScr;
        h.picWallOffScr = &wallOffScr;
        return h;
    }
    ScopedHost m_scope;
};

} // namespace zeb::test
