#include "platform/desktop/PlasmaBackend.h"

#include "platform/desktop/DesktopTools.h"

namespace zeb {

namespace {
// FillMode of org.kde.image: 0 stretched, 1 fit, 2 crop, 3 tiled, 4 tiled vertically,
// 5 tiled horizontally, 6 centred.
const char* FillMode(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::Tile:
        return "3";
    case WallpaperPlacement::Stretch:
        return "0";
    default:
        return "6";
    }
}

std::string Script(const WallpaperRequest& request) {
    std::string color = JsStringLiteral(HexColor(request.color));
    std::string body;
    if (request.placement == WallpaperPlacement::ColorOnly) {
        // The plain-colour wallpaper plugin is Plasma's "no picture".
        body = "d.wallpaperPlugin = \"org.kde.color\";\n"
               "d.currentConfigGroup = [\"Wallpaper\", \"org.kde.color\", \"General\"];\n"
               "d.writeConfig(\"Color\", color);\n";
    } else {
        body = std::string("d.wallpaperPlugin = \"org.kde.image\";\n"
                           "d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", "
                           "\"General\"];\n"
                           "d.writeConfig(\"Image\", image);\n"
                           "d.writeConfig(\"FillMode\", ") +
               FillMode(request.placement) +
               ");\n"
               "d.writeConfig(\"Color\", color);\n";
    }
    // The file name enters the script only as one escaped string literal.
    return "var image = " + JsStringLiteral(FileUri(request.file)) + ";\n" +
           "var color = " + color + ";\n" +
           "var all = desktops();\n"
           "for (var i = 0; i < all.length; ++i) {\n"
           "var d = all[i];\n" +
           body + "}\n";
}
} // namespace

std::string PlasmaBackend::name() const {
    return "plasma";
}

bool PlasmaBackend::apply(const WallpaperRequest& request) {
    // dbus-send takes everything after "string:" verbatim as the one argument.
    return RunAll({{"dbus-send", "--session", "--print-reply", "--type=method_call",
                    "--dest=org.kde.plasmashell", "/PlasmaShell",
                    "org.kde.PlasmaShell.evaluateScript", "string:" + Script(request)}});
}

} // namespace zeb
