#include "platform/desktop/SettingsPages.h"

#include "platform/ProgramSearch.h"
#include "platform/Services.h"

namespace zeb {

namespace {

struct PageCommand {
    DesktopKind kind;
    SettingsPage page;
    std::vector<std::string> argv;
};

// One row per desktop and page; a page missing here does not exist on that
// desktop. The panel names are those of GNOME 43, Plasma 5.27 and Cinnamon 5.6
// (Debian 12); later releases still accept them.
const std::vector<PageCommand>& Table() {
    using K = DesktopKind;
    using P = SettingsPage;
    static const std::vector<PageCommand> table = {
        {K::Gnome, P::Display, {"gnome-control-center", "display"}},
        {K::Gnome, P::Software, {"gnome-software"}},
        {K::Gnome, P::SystemInfo, {"gnome-control-center", "info-overview"}},
        {K::Gnome, P::Sound, {"gnome-control-center", "sound"}},
        {K::Gnome, P::DateTime, {"gnome-control-center", "datetime"}},
        {K::Gnome, P::Mouse, {"gnome-control-center", "mouse"}},

        {K::Plasma, P::Display, {"systemsettings", "kcm_kscreen"}},
        {K::Plasma, P::Software, {"plasma-discover"}},
        {K::Plasma, P::SystemInfo, {"systemsettings", "kcm_about-distro"}},
        {K::Plasma, P::Sound, {"systemsettings", "kcm_pulseaudio"}},
        {K::Plasma, P::DateTime, {"systemsettings", "kcm_clock"}},
        {K::Plasma, P::Mouse, {"systemsettings", "kcm_mouse"}},

        // XFCE has no software centre, system information or clock page of its own.
        {K::Xfce, P::Display, {"xfce4-display-settings"}},
        {K::Xfce, P::Sound, {"pavucontrol"}},
        {K::Xfce, P::Mouse, {"xfce4-mouse-settings"}},

        {K::Mate, P::Display, {"mate-display-properties"}},
        {K::Mate, P::SystemInfo, {"mate-system-monitor"}},
        {K::Mate, P::Sound, {"mate-volume-control"}},
        {K::Mate, P::Mouse, {"mate-mouse-properties"}},

        {K::Cinnamon, P::Display, {"cinnamon-settings", "display"}},
        {K::Cinnamon, P::Software, {"mintinstall"}},
        {K::Cinnamon, P::SystemInfo, {"cinnamon-settings", "info"}},
        {K::Cinnamon, P::Sound, {"cinnamon-settings", "sound"}},
        {K::Cinnamon, P::DateTime, {"cinnamon-settings", "calendar"}},
        {K::Cinnamon, P::Mouse, {"cinnamon-settings", "mouse"}},

        {K::Lxqt, P::Display, {"lxqt-config-monitor"}},
        {K::Lxqt, P::Sound, {"pavucontrol-qt"}},
        {K::Lxqt, P::Mouse, {"lxqt-config-input"}},

        {K::Lxde, P::Display, {"lxrandr"}},
        {K::Lxde, P::Sound, {"pavucontrol"}},
        {K::Lxde, P::Mouse, {"lxinput"}},
    };
    return table;
}

} // namespace

std::vector<std::string> SettingsPages::command(DesktopKind kind, int page) {
    for (const PageCommand& row : Table()) {
        if (row.kind == kind && static_cast<int>(row.page) == page)
            return row.argv;
    }
    return {};
}

void SettingsPages::open(int page) {
    std::vector<std::string> argv = command(BackendFactory::detect(), page);
    if (argv.empty() || !host().launcher)
        return;
    // A desktop whose settings program is not installed has no such page either.
    const std::string program = FindProgram({argv.front()});
    if (program.empty())
        return;
    argv.front() = program;
    host().launcher->startProgram(argv);
}

} // namespace zeb
