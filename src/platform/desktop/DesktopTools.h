#pragma once

#include "platform/FileUri.h"
#include "platform/desktop/DesktopBackend.h"

#include <string>
#include <vector>

// Small pieces every desktop backend that talks through a tool needs.
namespace zeb {

// "#rrggbb"
std::string HexColor(Rgb color);
// A double-quoted JavaScript string literal holding exactly `text` (UTF-8).
std::string JsStringLiteral(const std::string& text);
// A GVariant text-format string ('...'), as gsettings parses its value argument.
std::string GVariantString(const std::string& text);
// A "gsettings set" command line for one key.
std::vector<std::string> GsettingsSet(const char* schema, const char* key,
                                      const std::string& value);
// picture-options as GNOME and Cinnamon name them: none, wallpaper (tiled), centered,
// scaled, stretched, zoom, spanned.
const char* GnomePictureOption(WallpaperPlacement placement);

} // namespace zeb
