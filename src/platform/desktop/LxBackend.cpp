#include "platform/desktop/LxBackend.h"

#include "platform/desktop/DesktopTools.h"

namespace zeb {

namespace {
// --wallpaper-mode: color (no picture), stretch, fit, crop/zoom, center, tile.
const char* PcmanfmMode(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::Tile:
        return "tile";
    case WallpaperPlacement::Center:
        return "center";
    case WallpaperPlacement::Stretch:
        return "stretch";
    case WallpaperPlacement::Span:
        // pcmanfm's "screen" stretches one picture over every monitor together.
        return "screen";
    case WallpaperPlacement::ColorOnly:
        break;
    }
    return "color";
}
} // namespace

bool LxBackend::apply(const WallpaperRequest& request) {
    // pcmanfm has no option for the background colour; "color" mode shows the one
    // its own settings hold.
    if (request.placement == WallpaperPlacement::ColorOnly)
        return runAll({{m_tool, "--wallpaper-mode", PcmanfmMode(request.placement)}});
    return runAll({{m_tool, "--set-wallpaper", request.file, "--wallpaper-mode",
                    PcmanfmMode(request.placement)}});
}

} // namespace zeb
