// apply-bench PICTURE tile|center|stretch [PICTURE2]
// Sets PICTURE (and PICTURE2 on the second monitor from the left) as the wallpaper of the current X
// display through the program's own ApplyWallpaper, the work surfaces and the root-window setter,
// then exits. With ZEB_BENCH_DESKTOP=gnome the GNOME backend takes the root-window setter's place:
// it composes the screen and calls gsettings (GSETTINGS_BACKEND=memory keeps that from any real
// desktop).
#include "BenchHost.h"
#include "engine/WallpaperApplier.h"
#include "platform/desktop/BackendFactory.h"

#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s PICTURE tile|center|stretch [PICTURE2]\n", argv[0]);
        return 2;
    }
    uint8_t position = 0, stretch = 0;
    if (!bench::ParsePlacement(argv[2], position, stretch))
        return 2;

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    const char* kind = std::getenv("ZEB_BENCH_DESKTOP");
    bench::BenchHost host(display, kind && std::strcmp(kind, "gnome") == 0
                                       ? zeb::BackendFactory::make(zeb::DesktopKind::Gnome)
                                       : nullptr);

    zeb::Wallpaper wallpaper{argv[1], position, {.Stretch = stretch}};
    if (argc == 4)
        zeb::MonFileOf(wallpaper.mon, 2) = argv[3];
    zeb::ApplyWallpaper(wallpaper);
    if (!host.checked.done) {
        host.reportFailure();
        return 1;
    }
    return 0;
}
