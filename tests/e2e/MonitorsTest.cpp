#include "e2e/ProgramTest.h"
#include "fakes/PrivateXServer.h"

#include <gtest/gtest.h>
#include <optional>

// Last: Xlib defines macros (None, Bool, Status) that clash with the headers above.
#include "fakes/RootWindow.h"

namespace zeb::test {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t Red = 0xd01020;

// The program on an X server of its own, two monitors wide, into which the test
// plugs a monitor and takes it away again.
class MonitorsE2eTest : public ProgramTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "cannot start Xvfb";
        ASSERT_TRUE(server.setMonitor("A", 1600, 1080, 0, 0, "screen"));
        display.emplace("DISPLAY", server.name().c_str());
        SetUpOnTheRootWindow();
    }

    PrivateXServer server{3200, 1080};
    std::optional<ScopedEnv> display;
};

// The running program follows a monitor plugged in and taken away: the
// wallpaper in force is drawn again on the new layout without any change due.
TEST_F(MonitorsE2eTest, TheWallpaperFollowsAMonitorAddedAndRemoved) {
    // Tiled in change mode, every slot the same picture: it shows at start, and no
    // other change falls due while the test runs.
    const std::string picture = home.root() + "red.bmp";
    WriteBmp(picture, 64, 64, [](int, int) { return Red; });
    std::string ini = "[App]\r\nTitleShow=0\r\nStartWndStyle=0\r\nWndFrontView=0\r\n"
                      "[Window]\r\nWndPlace=0\r\n[Wall]\r\nWMode=0\r\n[Wall_C]\r\n";
    for (int i = 0; i < 6; ++i)
        ini += "WCFileName" + std::to_string(i) + "=" + picture + "\r\nWCHour" + std::to_string(i) +
               "=" + std::to_string(i * 4) + "\r\nWCPos" + std::to_string(i) + "=1\r\n";
    WriteIni(ini);

    DisplayPtr screen(XOpenDisplay(server.name().c_str()));
    ASSERT_TRUE(screen);
    // Bottom corners of the two halves, away from the main window on monitor A.
    const auto onA = [&] { return RootPixel(screen.get(), 40, 1040); };
    const auto onRight = [&] { return RootPixel(screen.get(), 1640, 1040); };

    auto program = Launch();
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(PollUntil([&] { return onA() == Red; }, 20s)) << "no wallpaper at start";
    EXPECT_NE(onRight(), Red) << "the root beside the only monitor shows the picture";

    ASSERT_TRUE(server.setMonitor("B", 1600, 1080, 1600, 0));
    EXPECT_TRUE(PollUntil([&] { return onRight() == Red; }, 10s))
        << "the new monitor never got the wallpaper";

    ASSERT_TRUE(server.delMonitor("B"));
    EXPECT_TRUE(PollUntil([&] { return onRight() != Red; }, 10s))
        << "the root kept the wallpaper of a monitor taken away";
    EXPECT_EQ(onA(), Red);

    End(*program);
}

} // namespace
} // namespace zeb::test
