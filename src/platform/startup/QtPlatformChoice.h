#pragma once

#include <functional>
#include <string>

namespace zeb {

// Reads an environment variable; empty when unset.
using EnvironmentReader = std::function<std::string(const char*)>;

// The Qt platforms to try, in order, as QT_QPA_PLATFORM spells them; empty
// leaves the choice to Qt. Zebrine places its windows by coordinates (the title
// screen centred, the main window at its saved place, the preview over the
// screen, always on top), which Wayland does not let a client do; so in a
// Wayland session with XWayland at hand it runs as an X11 client, and natively
// where there is no XWayland. A platform the user named is kept.
std::string PreferredQtPlatform(const EnvironmentReader& env);

// Applies the choice for this process's environment; call before the
// QApplication is made. Programs started later do not inherit it.
void ChooseQtPlatform();

// False where the windowing system places windows itself and keeps no "above"
// band for clients (a native Wayland client).
bool CanPlaceWindows();

} // namespace zeb
