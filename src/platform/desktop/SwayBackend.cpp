#include "platform/desktop/SwayBackend.h"

#include "platform/desktop/DesktopTools.h"
#include "platform/desktop/SwaybgBackend.h"

namespace zeb {

namespace {
// sway joins swaymsg's arguments into one command line and parses it again, then
// expands the file name like a shell word. Quoting covers spaces; characters
// that its parser or the expansion would act on are refused rather than escaped
// by guesswork.
bool SafeForSway(const std::string& path) {
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7f)
            return false;
        switch (c) {
        case '"':
        case '\'':
        case '\\':
        case '$':
        case '`':
        case ';':
        case ',':
        case '|':
        case '&':
        case '<':
        case '>':
        case '(':
        case ')':
        case '{':
        case '}':
        case '*':
        case '?':
        case '[':
        case ']':
        case '~':
        case '#':
            return false;
        default:
            break;
        }
    }
    return true;
}
} // namespace

std::string SwayBackend::name() const {
    return "sway";
}

bool SwayBackend::apply(const WallpaperRequest& request) {
    std::string color = HexColor(request.color);
    if (request.placement == WallpaperPlacement::ColorOnly)
        return runAll({{"swaymsg", "output", "*", "bg", color, "solid_color"}});
    if (!SafeForSway(request.file))
        return fail("swaymsg: sway would act on characters in the file name " + request.file);
    std::vector<std::vector<std::string>> commands = {{"swaymsg", "output", "*", "bg",
                                                       "\"" + request.file + "\"",
                                                       SwaybgMode(request.placement), color}};
    // Then each monitor with a picture of its own, by the name sway gives its output.
    for (size_t i = 1; i < request.monitors.size(); ++i) {
        const MonitorWallpaper& m = request.monitors[i];
        if (m.file == request.file || m.monitor.name.empty())
            continue;
        if (!SafeForSway(m.file) || !SafeForSway(m.monitor.name))
            return fail("swaymsg: sway would act on characters in " + m.monitor.name + " or " +
                        m.file);
        commands.push_back({"swaymsg", "output", "\"" + m.monitor.name + "\"", "bg",
                            "\"" + m.file + "\"", SwaybgMode(request.placement), color});
    }
    return runAll(commands);
}

} // namespace zeb
