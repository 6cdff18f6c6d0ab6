/*
 * Reads system colours from the host registry as three numbers, with fixed defaults.
 */
#include "platform/SystemColors.h"

#include "platform/Services.h"

#include <sstream>

namespace zeb {

static Rgb ColorFromRegistry(const char* name, Rgb fallback) {
    if (!host().registry)
        return fallback;
    std::istringstream in(host().registry->value("Control Panel\\Colors", name));
    int r = -1, g = -1, b = -1;
    // Fewer than three numbers, text instead of numbers, or any part outside 0..255 (as in "0 128
    // 300") gives the fallback.
    if (!(in >> r >> g >> b) || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
        return fallback;
    return Rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

Rgb DesktopColor() {
    return ColorFromRegistry("Background", Rgb{0, 128, 128});
}

Rgb WindowColor() {
    return ColorFromRegistry("Window", Rgb{255, 255, 255});
}

} // namespace zeb
