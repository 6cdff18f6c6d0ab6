#include "platform/desktop/CinnamonBackend.h"

#include "platform/desktop/DesktopTools.h"

namespace zeb {

namespace {
const char* const kSchema = "org.cinnamon.desktop.background";
// Cinnamon's own slideshow would replace our picture at its next turn.
const char* const kSlideshowSchema = "org.cinnamon.desktop.background.slideshow";
// Same enum as GNOME's: none, wallpaper (tiled), centered, scaled, stretched, zoom, spanned.
const char* PictureOption(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::Tile:
        return "wallpaper";
    case WallpaperPlacement::Center:
        return "centered";
    case WallpaperPlacement::ColorOnly:
        break;
    }
    return "none";
}
} // namespace

std::string CinnamonBackend::name() const {
    return "cinnamon";
}

bool CinnamonBackend::apply(const WallpaperRequest& request) {
    auto set = [](const char* schema, const char* key, const std::string& value) {
        return std::vector<std::string>{"gsettings", "set", schema, key, value};
    };
    std::vector<std::vector<std::string>> commands = {
        set(kSlideshowSchema, "slideshow-enabled", "false"),
        set(kSchema, "color-shading-type", "'solid'"),
        set(kSchema, "primary-color", GVariantString(HexColor(request.color))),
        set(kSchema, "picture-options", GVariantString(PictureOption(request.placement))),
    };
    if (request.placement != WallpaperPlacement::ColorOnly)
        commands.push_back(set(kSchema, "picture-uri", GVariantString(FileUri(request.file))));
    return RunAll(commands);
}

} // namespace zeb
