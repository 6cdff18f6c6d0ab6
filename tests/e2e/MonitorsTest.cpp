#include "fakes/ChildProcess.h"
#include "fakes/Fakes.h"
#include "fakes/PrivateXServer.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

// Last: Xlib defines macros (None, Bool, Status) that clash with the headers above.
#include "fakes/RootWindow.h"

namespace zeb::test {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t Red = 0xd01020;

// A 24-bit bitmap of one colour.
void WriteSolidBmp(const std::string& path, uint32_t rgb, int width, int height) {
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t pixels = rowBytes * static_cast<uint32_t>(height);
    std::string b;
    auto u16 = [&](uint32_t v) { b.append({char(v & 0xFF), char((v >> 8) & 0xFF)}); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    b += "BM";
    u32(54 + pixels), u32(0), u32(54);
    u32(40), u32(width), u32(height), u16(1), u16(24), u32(0), u32(pixels), u32(2835), u32(2835),
        u32(0), u32(0);
    std::string row;
    for (int x = 0; x < width; ++x)
        row += {char(rgb & 0xFF), char((rgb >> 8) & 0xFF), char((rgb >> 16) & 0xFF)};
    row.resize(rowBytes, '\0');
    for (int y = 0; y < height; ++y)
        b += row;
    WriteBytes(path, b);
}

// The running program follows a monitor plugged in and taken away: the
// wallpaper in force is drawn again on the new layout without any change due.
TEST(MonitorsE2eTest, TheWallpaperFollowsAMonitorAddedAndRemoved) {
    TempHome home;
    PrivateXServer server(3200, 1080);
    ASSERT_TRUE(server.ok()) << "cannot start Xvfb";
    ASSERT_TRUE(server.setMonitor("A", 1600, 1080, 0, 0, "screen"));
    ScopedEnv display("DISPLAY", server.name().c_str());
    ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", nullptr);
    ScopedEnv session("DESKTOP_SESSION", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);

    // Tiled in change mode, every slot the same picture: it shows at start, and no
    // other change falls due while the test runs.
    const std::string picture = home.root() + "red.bmp";
    WriteSolidBmp(picture, Red, 64, 64);
    std::string ini = "[App]\r\nTitleShow=0\r\nStartWndStyle=0\r\nWndFrontView=0\r\n"
                      "[Window]\r\nWndPlace=0\r\n[Wall]\r\nWMode=0\r\n[Wall_C]\r\n";
    for (int i = 0; i < 6; ++i)
        ini += "WCFileName" + std::to_string(i) + "=" + picture + "\r\nWCHour" + std::to_string(i) +
               "=" + std::to_string(i * 4) + "\r\nWCPos" + std::to_string(i) + "=1\r\n";
    std::filesystem::create_directories(home.root() + "XDG_CONFIG_HOME/zebrine");
    WriteBytes(home.root() + "XDG_CONFIG_HOME/zebrine/zeb.ini", ini);

    DisplayPtr screen(XOpenDisplay(server.name().c_str()));
    ASSERT_TRUE(screen);
    // Bottom corners of the two halves, away from the main window on monitor A.
    const auto onA = [&] { return RootPixel(screen.get(), 40, 1040); };
    const auto onRight = [&] { return RootPixel(screen.get(), 1640, 1040); };

    ChildProcess program({ZEB_PROGRAM});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(PollUntil([&] { return onA() == Red; }, 20s)) << "no wallpaper at start";
    EXPECT_NE(onRight(), Red) << "the root beside the only monitor shows the picture";

    ASSERT_TRUE(server.setMonitor("B", 1600, 1080, 1600, 0));
    EXPECT_TRUE(PollUntil([&] { return onRight() == Red; }, 10s))
        << "the new monitor never got the wallpaper";

    ASSERT_TRUE(server.delMonitor("B"));
    EXPECT_TRUE(PollUntil([&] { return onRight() != Red; }, 10s))
        << "the root kept the wallpaper of a monitor taken away";
    EXPECT_EQ(onA(), Red);

    program.signal(SIGTERM);
    EXPECT_EQ(program.waitFor(20s), std::optional<int>(0));
}

} // namespace
} // namespace zeb::test
