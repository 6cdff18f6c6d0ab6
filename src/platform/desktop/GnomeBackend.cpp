#include "platform/desktop/GnomeBackend.h"

#include "platform/desktop/DesktopTools.h"

namespace zeb {

namespace {
const char* const kSchema = "org.gnome.desktop.background";
} // namespace

std::string GnomeBackend::name() const {
    return "gnome";
}

bool GnomeBackend::apply(const WallpaperRequest& request) {
    std::vector<std::vector<std::string>> commands = {
        GsettingsSet(kSchema, "color-shading-type", "'solid'"),
        GsettingsSet(kSchema, "primary-color", GVariantString(HexColor(request.color))),
        GsettingsSet(kSchema, "picture-options",
                     GVariantString(GnomePictureOption(request.placement))),
    };
    if (request.placement != WallpaperPlacement::ColorOnly) {
        // The dark-style key wins whenever the user prefers dark; set both.
        std::string uri = GVariantString(FileUri(request.file));
        commands.push_back(GsettingsSet(kSchema, "picture-uri", uri));
        commands.push_back(GsettingsSet(kSchema, "picture-uri-dark", uri));
    }
    return RunAll(commands);
}

} // namespace zeb
