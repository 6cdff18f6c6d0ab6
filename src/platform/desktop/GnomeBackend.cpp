#include "platform/desktop/GnomeBackend.h"

#include "platform/desktop/DesktopTools.h"

namespace zeb {

namespace {
const char* const kSchema = "org.gnome.desktop.background";
// picture-options: none, wallpaper (tiled), centered, scaled, stretched, zoom, spanned.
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

std::string GnomeBackend::name() const {
    return "gnome";
}

bool GnomeBackend::apply(const WallpaperRequest& request) {
    auto set = [](const char* key, const std::string& value) {
        return std::vector<std::string>{"gsettings", "set", kSchema, key, value};
    };
    std::vector<std::vector<std::string>> commands = {
        set("color-shading-type", "'solid'"),
        set("primary-color", GVariantString(HexColor(request.color))),
        set("picture-options", GVariantString(PictureOption(request.placement))),
    };
    if (request.placement != WallpaperPlacement::ColorOnly) {
        // The dark-style key wins whenever the user prefers dark; set both.
        std::string uri = GVariantString(FileUri(request.file));
        commands.push_back(set("picture-uri", uri));
        commands.push_back(set("picture-uri-dark", uri));
    }
    return RunAll(commands);
}

} // namespace zeb
