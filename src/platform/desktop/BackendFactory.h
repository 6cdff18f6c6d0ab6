#pragma once

#include "platform/desktop/DesktopBackend.h"

#include <functional>
#include <memory>
#include <string>

namespace zeb {

// OtherWayland: a Wayland session of a compositor not named here, whose screen
// no X root window reaches.
enum class DesktopKind {
    X11Root,
    Gnome,
    Cinnamon,
    Mate,
    Xfce,
    Plasma,
    Lxde,
    Lxqt,
    Sway,
    OtherWayland
};

// The one place that decides which desktop we run on.
class BackendFactory {
  public:
    // Reads a variable; empty when unset.
    using Environment = std::function<std::string(const char*)>;

    // XDG_CURRENT_DESKTOP (each ':'-separated name, ignoring case), then
    // DESKTOP_SESSION, then a sway Wayland session or another Wayland session;
    // plain X11 otherwise.
    static DesktopKind detect(const Environment& env);
    static DesktopKind detect(); // the process environment
    static std::unique_ptr<DesktopBackend> make(DesktopKind kind);
    static std::unique_ptr<DesktopBackend> make() { return make(detect()); }
};

} // namespace zeb
