#include "platform/desktop/CinnamonBackend.h"

#include "platform/desktop/DesktopTools.h"

namespace zeb {

namespace {
const char* const kSchema = "org.cinnamon.desktop.background";
// Cinnamon's own slideshow would replace our picture at its next turn.
const char* const kSlideshowSchema = "org.cinnamon.desktop.background.slideshow";
} // namespace

std::string CinnamonBackend::name() const {
    return "cinnamon";
}

bool CinnamonBackend::apply(const WallpaperRequest& request) {
    std::vector<std::vector<std::string>> commands = {
        GsettingsSet(kSlideshowSchema, "slideshow-enabled", "false"),
        GsettingsSet(kSchema, "color-shading-type", "'solid'"),
        GsettingsSet(kSchema, "primary-color", GVariantString(HexColor(request.color))),
        GsettingsSet(kSchema, "picture-options",
                     GVariantString(GnomePictureOption(request.placement))),
    };
    if (request.placement != WallpaperPlacement::ColorOnly)
        commands.push_back(
            GsettingsSet(kSchema, "picture-uri", GVariantString(FileUri(request.file))));
    return runAll(commands);
}

} // namespace zeb
