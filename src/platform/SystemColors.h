#pragma once

#include <cstdint>

namespace zeb {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// The system desktop colour (COLOR_BACKGROUND): "Control Panel\Colors" value
// "Background" of the registry as "R G B", teal 0 128 128 when unset or unreadable.
Rgb DesktopColor();
// The system window colour (COLOR_WINDOW): "Control Panel\Colors" "Window", white when unset.
Rgb WindowColor();

} // namespace zeb
