/*
 * Runs the program on a private virtual X server under a real window manager, with a panel that
 * reserves a strip of the screen, to check stacking that only a managed desktop shows. The fixture
 * starts the server, points DISPLAY at it, starts openbox and waits for its supporting-WM
 * property, then starts trayer and waits for its dock window. Property, Stacking and Above read
 * EWMH state through xprop, and Xdo drives input through xdotool; the tests compare the program's
 * windows' stacking order and _NET_WM_STATE against each other and the panel.
 */
#include "e2e/ProgramTest.h"
#include "fakes/PrivateXServer.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <thread>

namespace zeb::test {
namespace {

using namespace std::chrono_literals;

// The private server's screen size, used both to start it and to check that the preview fills it
// exactly.
constexpr int kWidth = 1280, kHeight = 800;

// Output and failure are discarded, so callers confirm each effect by polling for it.
void Xdo(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    RunForOutput(argv);
}

// One property of a window as xprop prints it.
std::string Property(const std::string& window, const std::string& atom) {
    // xprop prints the atom's name followed by its values; callers search that text rather than
    // parse it.
    return RunForOutput({"xprop", "-id", window, atom});
}

// The managed windows, bottom first, as the window manager stacks them.
std::vector<unsigned long> Stacking() {
    std::vector<unsigned long> ids;
    const std::string line = RunForOutput({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
    const size_t hash = line.find('#');
    // A missing property prints no '#', which gives an empty list.
    if (hash == std::string::npos)
        return ids;
    std::istringstream in(line.substr(hash + 1));
    std::string item;
    while (std::getline(in, item, ','))
        ids.push_back(std::stoul(item, nullptr, 16));
    return ids;
}

// True when `upper` is stacked above `lower`.
bool Above(const std::string& upper, const std::string& lower) {
    const std::vector<unsigned long> ids = Stacking();
    const auto at = [&](const std::string& id) {
        // xdotool prints decimal ids, hence base 10 here; an id not in the list maps to the list's
        // size.
        return std::find(ids.begin(), ids.end(), std::stoul(id)) - ids.begin();
    };
    const auto u = at(upper), l = at(lower);
    const auto end = static_cast<long>(ids.size());
    // Both windows must be listed; the list is bottom first, so a higher index means higher in the
    // stack.
    return u < end && l < end && u > l;
}

// The program on an X server of its own, under openbox, with a panel along the
// top that reserves its strip of the screen as a desktop's panel does.
class WindowManagerTest : public ProgramTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "cannot start Xvfb";
        // DISPLAY is set before the base setup, so everything it starts and every later xdotool
        // and xprop call reach the private server.
        display.emplace("DISPLAY", server.name().c_str());
        if (!SetUpOnTheRootWindow())
            return;
        // No captured output, stderr silenced.
        wm.emplace(std::vector<std::string>{"openbox"}, false, true);
        ASSERT_TRUE(PollUntil(
            [] {
                return RunForOutput({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find('#') !=
                       std::string::npos;
            },
            10s))
            << "openbox did not start";
        // The dock type and partial strut make the panel reserve its 32-pixel strip the way a
        // desktop panel does.
        panel.emplace(std::vector<std::string>{"trayer", "--edge", "top", "--widthtype", "percent",
                                               "--width", "100", "--height", "32", "--SetDockType",
                                               "true", "--SetPartialStrut", "true", "--transparent",
                                               "false"},
                      false, true);
        // trayer's leader window is no client; its dock window is called "panel".
        panelId = WaitForWindow("^panel$", 30s, true);
        ASSERT_FALSE(panelId.empty()) << "no panel";
    }

    // Members are destroyed in reverse order, so the panel and window manager are killed before
    // DISPLAY is restored and the server stops.
    PrivateXServer server{kWidth, kHeight};
    std::optional<ScopedEnv> display;
    std::optional<ChildProcess> wm;
    std::optional<ChildProcess> panel;
    std::string panelId;
};

// With always-on-top set, help must rise above the main window while the main window loses ABOVE,
// and closing help must give ABOVE back.
TEST_F(WindowManagerTest, HelpOpensAboveTheAlwaysOnTopMainWindowWhichGetsItsBandBack) {
    WriteIni("[App]\r\nTitleShow=0\r\nStartWndStyle=0\r\nWndFrontView=1\r\n");
    auto program = StartProgram(true);
    ASSERT_FALSE(main.empty());
    ASSERT_TRUE(PollUntil(
        [&] { return Property(main, "_NET_WM_STATE").find("ABOVE") != std::string::npos; }, 10s))
        << "the main window never went on top";

    std::string help;
    // Up to four tries, each waiting longer for the menu (300, 600, 900 then 1200 ms); Escape
    // closes a stray menu before the next try.
    for (int attempt = 1; attempt <= 4 && help.empty(); ++attempt) {
        Xdo({"windowactivate", "--sync", main});
        Xdo({"key", "--clearmodifiers", "alt+h"});
        std::this_thread::sleep_for(300ms * attempt);
        Xdo({"key", "c"});
        help = WaitForWindow("^目次", 8s, true);
        if (help.empty())
            Xdo({"key", "Escape"});
    }
    ASSERT_FALSE(help.empty()) << "the help never opened";
    EXPECT_TRUE(PollUntil([&] { return Above(help, main); }, 10s))
        << "the help is under the main window";
    // Checked once, right after help is seen above the main window.
    EXPECT_EQ(Property(main, "_NET_WM_STATE").find("ABOVE"), std::string::npos);

    Xdo({"windowactivate", "--sync", help});
    // alt+F4 asks the window manager to close the active help window.
    Xdo({"key", "--clearmodifiers", "alt+F4"});
    EXPECT_TRUE(PollUntil(
        [&] { return Property(main, "_NET_WM_STATE").find("ABOVE") != std::string::npos; }, 10s))
        << "the main window stayed out of its band after the help closed";
    End(*program);
}

TEST_F(WindowManagerTest, ThePreviewCoversThePanelsToo) {
    const std::string picture = home.root() + "green.bmp";
    WriteBmp(picture, 64, 64, [](int, int) { return 0x10c020; });
    // Only manual slot 1 holds a picture.
    WriteIni("[App]\r\nTitleShow=0\r\nStartWndStyle=0\r\nWndFrontView=0\r\n"
             "[Wall]\r\nWMode=2\r\n[Wall_M]\r\nWMFileName1=" +
             picture + "\r\nWMPos1=0\r\n");
    auto program = StartProgram(true);
    ASSERT_FALSE(main.empty());

    // The pop-up of manual thumbnail 1, its preview item by its access key.
    std::string preview;
    for (int attempt = 1; attempt <= 4 && preview.empty(); ++attempt) {
        // Recomputed on each attempt from the current window height, so the pointer follows any
        // change in that height.
        const int menuBar = WindowGeometry(main).height - 338;
        Xdo({"mousemove", "--sync", "--window", main, "432", std::to_string(menuBar + 150)});
        Xdo({"click", "3"});
        // Waits of 700, 1400, 2100 then 2800 ms before pressing the access key.
        std::this_thread::sleep_for(700ms * attempt);
        Xdo({"key", "p"});
        preview = WaitForWindow("ﾌﾟﾚﾋﾞｭｰ", 8s, true);
        if (preview.empty())
            Xdo({"key", "Escape"});
    }
    ASSERT_FALSE(preview.empty()) << "no preview window";
    // The window manager must report the preview as fullscreen, not merely large.
    EXPECT_NE(Property(preview, "_NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN"),
              std::string::npos);
    // Polled, since the window manager may apply the fullscreen geometry after setting the state.
    EXPECT_TRUE(PollUntil(
        [&] {
            const Geometry g = WindowGeometry(preview);
            return g.x == 0 && g.y == 0 && g.width == kWidth && g.height == kHeight;
        },
        10s))
        << "the preview does not cover the screen";
    // Fullscreen alone is not enough: the preview must also stack above the dock.
    EXPECT_TRUE(Above(preview, panelId)) << "the panel shows over the preview";
    End(*program);
}

} // namespace
} // namespace zeb::test
