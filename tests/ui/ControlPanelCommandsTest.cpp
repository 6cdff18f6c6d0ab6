/*
 * Tests the control panel buttons that open the desktop's settings pages. SettingsPages::command
 * maps a desktop kind and a button index from 0 to 5 to the argument list to start, or to an empty
 * list where that desktop has no such page. The fixture puts one folder on the PATH holding a stub
 * gnome-control-center script and unsets DESKTOP_SESSION. The tests then click frmMain's
 * cmdCntPanel buttons under a chosen XDG_CURRENT_DESKTOP. They check what the fake launcher
 * recorded and, with QtLauncher, that the real program runs and leaves no unreaped child.
 */
#include "ui/commands/ControlPanelCommands.h"

#include "FindControl.h"
#include "fakes/AppHost.h"
#include "platform/desktop/SettingsPages.h"
#include "platform/host/QtLauncher.h"
#include "ui/frmMain.h"
#include "ui/panels/ControlPanelBox.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zeb {
namespace {

using test::Find;
using test::FindAt;

using Argv = std::vector<std::string>;

TEST(SettingsPages, EachDesktopHasItsOwnPagesInButtonOrder) {
    const struct {
        DesktopKind kind;
        Argv pages[6]; // display, software, system, sound, date and time, mouse
    } desktops[] = {
        {DesktopKind::Gnome,
         {{"gnome-control-center", "display"},
          {"gnome-software"},
          {"gnome-control-center", "info-overview"},
          {"gnome-control-center", "sound"},
          {"gnome-control-center", "datetime"},
          {"gnome-control-center", "mouse"}}},
        {DesktopKind::Plasma,
         {{"systemsettings", "kcm_kscreen"},
          {"plasma-discover"},
          {"systemsettings", "kcm_about-distro"},
          {"systemsettings", "kcm_pulseaudio"},
          {"systemsettings", "kcm_clock"},
          {"systemsettings", "kcm_mouse"}}},
        {DesktopKind::Xfce,
         {{"xfce4-display-settings"}, {}, {}, {"pavucontrol"}, {}, {"xfce4-mouse-settings"}}},
        {DesktopKind::Mate,
         {{"mate-display-properties"},
          {},
          {"mate-system-monitor"},
          {"mate-volume-control"},
          {},
          {"mate-mouse-properties"}}},
        {DesktopKind::Cinnamon,
         {{"cinnamon-settings", "display"},
          {"mintinstall"},
          {"cinnamon-settings", "info"},
          {"cinnamon-settings", "sound"},
          {"cinnamon-settings", "calendar"},
          {"cinnamon-settings", "mouse"}}},
        {DesktopKind::Lxqt,
         {{"lxqt-config-monitor"}, {}, {}, {"pavucontrol-qt"}, {}, {"lxqt-config-input"}}},
        {DesktopKind::Lxde, {{"lxrandr"}, {}, {}, {"pavucontrol"}, {}, {"lxinput"}}},
        {DesktopKind::X11Root, {}},
        {DesktopKind::Sway, {}},
    };
    // Desktops listed with {} expect every page to be empty, since their pages array is
    // value-initialised.
    for (const auto& d : desktops) {
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(testing::Message()
                         << "desktop " << static_cast<int>(d.kind) << " page " << i);
            EXPECT_EQ(SettingsPages::command(d.kind, i), d.pages[i]);
        }
        // Indexes outside 0 to 5 must give an empty command for every desktop, not a neighbouring
        // page.
        EXPECT_TRUE(SettingsPages::command(d.kind, -1).empty());
        EXPECT_TRUE(SettingsPages::command(d.kind, 6).empty());
    }
}

class ControlPanelCommandsTest : public ::testing::Test, protected test::AppHost {
  protected:
    // The stub exits 0 and is made executable so it can be started from the PATH; every other
    // program in the table is absent, so its buttons start nothing.
    ControlPanelCommandsTest() {
        test::WriteBytes(bin.path() + "gnome-control-center", "#!/bin/sh\nexit 0\n");
        chmod((bin.path() + "gnome-control-center").c_str(), 0755);
    }
    test::TempFolder bin; // the only folder on the PATH
    test::ScopedEnv path{"PATH", bin.path().c_str()};
    // Unset so the session the tests run under cannot leak into the cases, which set only
    // XDG_CURRENT_DESKTOP.
    test::ScopedEnv session{"DESKTOP_SESSION", nullptr};
};

TEST_F(ControlPanelCommandsTest, ButtonsOpenTheRunningDesktopsPage) {
    const struct {
        const char* currentDesktop;
        int button;
        Argv expected; // empty: nothing is started
    } cases[] = {
        {"ubuntu:GNOME", 0, {"gnome-control-center", "display"}},
        {"gnome", 5, {"gnome-control-center", "mouse"}},
        {"GNOME", 1, {}},           // gnome-software is not installed here
        {"Unknown:Desktop", 0, {}}, // no desktop we know
        {"XFCE", 0, {}},            // its settings program is not installed
    };
    frmMain w;
    // The cases expect the desktop name to match one colon-separated entry regardless of case:
    // "ubuntu:GNOME" and "gnome" both open GNOME pages.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.currentDesktop << " button " << c.button);
        test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.currentDesktop);
        // Cleared for each case so the expectation sees only that one click's start.
        launcher.programs.clear();
        FindAt<QPushButton>(w, "cmdCntPanel", c.button)->click();
        if (c.expected.empty()) {
            EXPECT_TRUE(launcher.programs.empty());
        } else {
            Argv full = c.expected;
            // The launcher is expected to receive the program's full path in the PATH folder, so
            // the first argument is prefixed with bin's path.
            full.front() = bin.path() + full.front();
            EXPECT_EQ(launcher.programs, std::vector<Argv>{full});
        }
    }
    // No case may show a message box, not even those that start nothing.
    EXPECT_TRUE(boxes.shown.empty());
}

// The real launcher: the settings program runs, and once it has ended no child
// of ours is left behind waiting to be reaped.
TEST_F(ControlPanelCommandsTest, SettingsProgramRunsDetachedAndLeavesNoZombie) {
    QtLauncher realLauncher;
    host().launcher = &realLauncher;
    const std::string record = bin.path() + "record";
    // The script writes its arguments to a .part file and then renames it, so the test never reads
    // a half-written record.
    test::WriteBytes(bin.path() + "gnome-control-center", "#!/bin/sh\necho \"$@\" > '" + record +
                                                              ".part' && /bin/mv '" + record +
                                                              ".part' '" + record + "'\n");
    test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    frmMain w;
    // Button 4 is the date and time page, so the script is expected to be called with "datetime".
    FindAt<QPushButton>(w, "cmdCntPanel", 4)->click();
    // Polls up to 200 times at 25 ms, about 5 seconds, and keeps the event loop running while the
    // detached program starts.
    for (int i = 0; i < 200 && !std::filesystem::exists(record); ++i)
        QTest::qWait(25);
    ASSERT_TRUE(std::filesystem::exists(record));
    EXPECT_EQ(test::ReadBytes(record), "datetime\n");

    std::string children;
    // Each thread's children file lists that thread's child processes; an empty result across all
    // threads means no child was left waiting to be reaped.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        children += test::ReadBytes(task.path().string() + "/children");
    EXPECT_EQ(children, "");
}

} // namespace
} // namespace zeb
