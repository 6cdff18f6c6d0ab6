#pragma once

#include "platform/Services.h"

#include <string>

namespace zeb {

// For a desktop that lays one picture over all its monitors together: that
// picture, the size of the monitors' union, with each monitor's own picture
// placed in its rectangle as the request says (stretched to it, centred in it, or
// tiled from its top-left corner) and the desktop colour wherever none lies. The
// dark style's pictures when `dark`. Written whole to `path` (a bitmap) and
// returned; empty, with `why` set, when a picture cannot be read or the file
// cannot be written.
std::string ComposeSpan(const WallpaperRequest& request, bool dark, const std::string& path,
                        std::string& why);

} // namespace zeb
