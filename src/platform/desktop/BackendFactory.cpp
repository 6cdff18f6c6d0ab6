/*
 * Picks the desktop kind from environment variables and builds the matching wallpaper backend.
 * detect checks XDG_CURRENT_DESKTOP name by name, then the last path part of DESKTOP_SESSION, then
 * the Wayland markers, and otherwise falls back to plain X11. make maps each kind to one backend
 * object, and the argument-free make chains the two.
 */
#include "platform/desktop/BackendFactory.h"

#include "platform/desktop/CinnamonBackend.h"
#include "platform/desktop/GnomeBackend.h"
#include "platform/desktop/LxBackend.h"
#include "platform/desktop/MateBackend.h"
#include "platform/desktop/PlasmaBackend.h"
#include "platform/desktop/SwayBackend.h"
#include "platform/desktop/SwaybgBackend.h"
#include "platform/desktop/X11RootBackend.h"
#include "platform/desktop/XfceBackend.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace zeb {

namespace {

std::string Lower(std::string s) {
    // Each char goes through unsigned char before tolower, because a negative char value is
    // outside what tolower accepts.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Names seen in XDG_CURRENT_DESKTOP and DESKTOP_SESSION, lower case.
std::optional<DesktopKind> KindOfName(const std::string& name) {
    struct Known {
        const char* name;
        DesktopKind kind;
    };
    // Names are matched whole and exactly after lowering, so each variant spelling needs its own
    // row; "lubuntu" goes to Lxqt, not Lxde.
    static const Known known[] = {
        {"gnome", DesktopKind::Gnome},
        {"gnome-classic", DesktopKind::Gnome},
        {"gnome-flashback", DesktopKind::Gnome},
        {"ubuntu", DesktopKind::Gnome},
        {"budgie", DesktopKind::Gnome},
        {"budgie-desktop", DesktopKind::Gnome},
        {"unity", DesktopKind::Gnome},
        {"pop", DesktopKind::Gnome},
        {"x-cinnamon", DesktopKind::Cinnamon},
        {"cinnamon", DesktopKind::Cinnamon},
        {"mate", DesktopKind::Mate},
        {"xfce", DesktopKind::Xfce},
        {"xubuntu", DesktopKind::Xfce},
        {"kde", DesktopKind::Plasma},
        {"plasma", DesktopKind::Plasma},
        {"plasmawayland", DesktopKind::Plasma},
        {"plasmax11", DesktopKind::Plasma},
        {"lxde", DesktopKind::Lxde},
        {"lubuntu", DesktopKind::Lxqt},
        {"lxqt", DesktopKind::Lxqt},
        {"sway", DesktopKind::Sway},
    };
    for (const Known& k : known) {
        if (name == k.name)
            return k.kind;
    }
    return std::nullopt;
}

} // namespace

DesktopKind BackendFactory::detect(const Environment& env) {
    const std::string current = Lower(env("XDG_CURRENT_DESKTOP"));
    size_t start = 0;
    // The <= lets an empty value or a trailing ':' test one empty name, which matches nothing;
    // "ubuntu:GNOME" becomes "ubuntu:gnome", and its first name already gives Gnome.
    while (start <= current.size()) {
        size_t end = current.find(':', start);
        if (end == std::string::npos)
            end = current.size();
        if (auto kind = KindOfName(current.substr(start, end - start)))
            return *kind;
        // After the last name, start becomes size()+1, which ends the loop.
        start = end + 1;
    }
    // Some display managers give the session file's path.
    std::string session = Lower(env("DESKTOP_SESSION"));
    // "/some/dir/xfce" is cut to "xfce"; a plain name has no slash and stays as it is.
    if (size_t slash = session.rfind('/'); slash != std::string::npos)
        session.erase(0, slash + 1);
    if (auto kind = KindOfName(session))
        return *kind;
    const bool wayland =
        !env("WAYLAND_DISPLAY").empty() || Lower(env("XDG_SESSION_TYPE")) == "wayland";
    if (wayland)
        return env("SWAYSOCK").empty() ? DesktopKind::OtherWayland : DesktopKind::Sway;
    return DesktopKind::X11Root;
}

DesktopKind BackendFactory::detect() {
    // Unset variables read as empty, as Environment requires.
    return detect([](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    });
}

std::unique_ptr<DesktopBackend> BackendFactory::make(DesktopKind kind) {
    switch (kind) {
    case DesktopKind::Gnome:
        return std::make_unique<GnomeBackend>();
    case DesktopKind::Cinnamon:
        return std::make_unique<CinnamonBackend>();
    case DesktopKind::Mate:
        return std::make_unique<MateBackend>();
    case DesktopKind::Xfce:
        return std::make_unique<XfceBackend>();
    case DesktopKind::Plasma:
        return std::make_unique<PlasmaBackend>();
    case DesktopKind::Lxde:
        return std::make_unique<LxBackend>("pcmanfm");
    case DesktopKind::Lxqt:
        return std::make_unique<LxBackend>("pcmanfm-qt");
    case DesktopKind::Sway:
        return std::make_unique<SwayBackend>();
    case DesktopKind::OtherWayland:
        return std::make_unique<SwaybgBackend>();
    // X11Root, and any value the switch does not name, fall through to the X root window backend
    // below.
    case DesktopKind::X11Root:
        break;
    }
    return std::make_unique<X11RootBackend>();
}

} // namespace zeb
