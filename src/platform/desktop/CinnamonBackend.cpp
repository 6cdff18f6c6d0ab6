/*
 * Sets the Cinnamon wallpaper through gsettings: slideshow off, solid colour, placement and,
 * unless the request is colour only, the picture.
 */
#include "platform/desktop/CinnamonBackend.h"

#include "platform/desktop/DesktopTools.h"

namespace zeb {

namespace {
const char* const kCinnamonSchema = "org.cinnamon.desktop.background";
// Cinnamon's own slideshow would replace our picture at its next turn.
const char* const kSlideshowSchema = "org.cinnamon.desktop.background.slideshow";
} // namespace

std::string CinnamonBackend::name() const {
    return "cinnamon";
}

bool CinnamonBackend::apply(const WallpaperRequest& request) {
    // The slideshow is turned off first; runAll stops at the first failing command, so if that
    // command fails nothing after it is changed.
    std::vector<std::vector<std::string>> commands = {
        GsettingsSet(kSlideshowSchema, "slideshow-enabled", "false"),
        GsettingsSet(kCinnamonSchema, "color-shading-type", "'solid'"),
        GsettingsSet(kCinnamonSchema, "primary-color", GVariantString(HexColor(request.color))),
        GsettingsSet(kCinnamonSchema, "picture-options",
                     GVariantString(GnomePictureOption(request.placement))),
    };
    // Colour only keeps the old picture-uri; its picture-options value "none" hides that picture.
    if (request.placement != WallpaperPlacement::ColorOnly)
        commands.push_back(
            GsettingsSet(kCinnamonSchema, "picture-uri", GVariantString(FileUri(request.file))));
    return runAll(commands);
}

} // namespace zeb
