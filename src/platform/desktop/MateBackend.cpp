#include "platform/desktop/MateBackend.h"

#include "platform/desktop/DesktopTools.h"

namespace zeb {

namespace {
const char* const kSchema = "org.mate.background";
// MATE's picture-options has no "none" (wallpaper, centered, scaled, stretched, zoom,
// spanned); an empty picture-filename is how it shows the colour alone.
const char* PictureOption(WallpaperPlacement placement) {
    return placement == WallpaperPlacement::Tile ? "wallpaper" : "centered";
}
} // namespace

std::string MateBackend::name() const {
    return "mate";
}

bool MateBackend::apply(const WallpaperRequest& request) {
    auto set = [](const char* key, const std::string& value) {
        return std::vector<std::string>{"gsettings", "set", kSchema, key, value};
    };
    std::string file = request.placement == WallpaperPlacement::ColorOnly ? "" : request.file;
    return RunAll({
        set("color-shading-type", "'solid'"),
        set("primary-color", GVariantString(HexColor(request.color))),
        set("picture-options", GVariantString(PictureOption(request.placement))),
        set("picture-filename", GVariantString(file)),
    });
}

} // namespace zeb
