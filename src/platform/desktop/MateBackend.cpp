#include "platform/desktop/MateBackend.h"

#include "platform/desktop/DesktopTools.h"

namespace zeb {

namespace {
const char* const kMateSchema = "org.mate.background";
// MATE's picture-options has no "none" (wallpaper, centered, scaled, stretched, zoom,
// spanned); an empty picture-filename is how it shows the colour alone.
const char* PictureOption(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::Tile:
        return "wallpaper";
    case WallpaperPlacement::Stretch:
        return "stretched";
    case WallpaperPlacement::Span:
        return "spanned";
    default:
        return "centered";
    }
}
} // namespace

std::string MateBackend::name() const {
    return "mate";
}

bool MateBackend::apply(const WallpaperRequest& request) {
    std::string file = request.placement == WallpaperPlacement::ColorOnly ? "" : request.file;
    return runAll({
        GsettingsSet(kMateSchema, "color-shading-type", "'solid'"),
        GsettingsSet(kMateSchema, "primary-color", GVariantString(HexColor(request.color))),
        GsettingsSet(kMateSchema, "picture-options",
                     GVariantString(PictureOption(request.placement))),
        GsettingsSet(kMateSchema, "picture-filename", GVariantString(file)),
    });
}

} // namespace zeb
