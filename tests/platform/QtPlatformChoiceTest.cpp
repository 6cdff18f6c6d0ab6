/*
 * Passes PreferredQtPlatform a lookup over a fixed environment for each case and checks the Qt
 * platform string it returns. A Wayland display gives wayland, with xcb put first when DISPLAY
 * shows XWayland as well. The result is empty when the session type says x11 or the user has
 * already set QT_QPA_PLATFORM, and in the cases with no Wayland display.
 */
#include "platform/startup/QtPlatformChoice.h"

#include <gtest/gtest.h>
#include <map>

namespace zeb {
namespace {

TEST(QtPlatformChoiceTest, WaylandSessionsUseXWaylandWhereItIsThere) {
    using Env = std::map<std::string, std::string>;
    const struct {
        const char* name;
        Env env;
        std::string expected;
    } cases[] = {
        {"GNOME on Wayland with XWayland",
         {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
         "xcb;wayland"},
        {"Wayland without XWayland",
         {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         "wayland"},
        {"compositor started from a console",
         {{"XDG_SESSION_TYPE", "tty"}, {"WAYLAND_DISPLAY", "wayland-1"}},
         "wayland"},
        {"session type unknown, XWayland there",
         {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":1"}},
         "xcb;wayland"},
        {"the user's own choice",
         {{"QT_QPA_PLATFORM", "wayland"},
          {"XDG_SESSION_TYPE", "wayland"},
          {"WAYLAND_DISPLAY", "wayland-0"},
          {"DISPLAY", ":0"}},
         ""},
        {"X11 session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, ""},
        {"X11 session, a Wayland name left over",
         {{"XDG_SESSION_TYPE", "x11"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
         ""},
        {"a bare X server", {{"DISPLAY", ":5"}}, ""},
        {"no display at all", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Looks each name up in the case's map; a missing name gives the empty string, so unset
        // and empty variables look the same to the function.
        const auto env = [&](const char* name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? std::string() : it->second;
        };
        EXPECT_EQ(PreferredQtPlatform(env), c.expected);
    }
}

} // namespace
} // namespace zeb
