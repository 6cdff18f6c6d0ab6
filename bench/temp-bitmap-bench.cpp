// temp-bitmap-bench PICTURE stretch|own
// Renders PICTURE into the temporary bitmap once, as the wallpaper applier does,
// with real work surfaces and a 1920x1080 screen, so that decoding, composing and
// writing can be timed (hyperfine) and their peak memory read (/usr/bin/time -v).
#include "engine/WallpaperApplier.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/picture/ImageSurface.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstring>

namespace {

class FullHdScreen : public zeb::ScreenInfo {
  public:
    zeb::PixelSize screenSize() override { return {1920, 1080}; }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "stretch") != 0 && std::strcmp(argv[2], "own") != 0)) {
        std::fprintf(stderr, "usage: %s PICTURE stretch|own\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    FullHdScreen screen;
    zeb::ImageSurface offScr(zeb::Rgb{255, 255, 255}, true);
    zeb::ImageSurface wallOffScr(zeb::Rgb{0, 128, 128}, false);
    zeb::ScopedHost scoped({.screen = &screen, .picOffScr = &offScr, .picWallOffScr = &wallOffScr});

    const uint8_t stretch = std::strcmp(argv[2], "stretch") == 0 ? 1 : 0;
    if (zeb::BuildTempBitmap(argv[1], stretch) != 1) {
        std::fprintf(stderr, "could not render %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", zeb::TempBitmapPath().c_str());
    return 0;
}
