#include "core/Model.h"
#include "e2e/ProgramTest.h"
#include "files/SettingsFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

// Last: Xlib defines macros (None, Bool, Status) that clash with the headers above.
#include "fakes/RootWindow.h"

namespace zeb::test {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kDesktopTeal = 0x008080;
constexpr uint32_t kRed = 0xD01020, kBlue = 0x1020D0, kGreen = 0x10C020;

void Xdo(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    RunForOutput(argv);
}

// The real program in manual mode on a private X server whose screen is read back.
class ManualModeTest : public ProgramTest {
  protected:
    void SetUp() override {
        if (!SetUpOnTheRootWindow())
            return;
        ASSERT_NE(m_display, nullptr);
        pictures = home.root() + "pictures/";
        std::filesystem::create_directories(pictures);
    }

    void WriteIni(const std::string& wall) {
        ProgramTest::WriteIni(
            "[App]\r\nTitleShow=0\r\nStartWndStyle=0\r\nWMPrevView=1\r\nWndFrontView=0\r\n"
            "[Window]\r\nWndPlace=0\r\n" +
            wall);
    }

    std::unique_ptr<ChildProcess> Start() {
        auto p = StartProgram(true);
        // Give the window its first paint before it is clicked.
        std::this_thread::sleep_for(500ms);
        return p;
    }

    uint32_t Pixel(int x, int y) { return RootPixel(m_display.get(), x, y); }
    int ScreenHeight() { return DisplayHeight(m_display.get(), 0); }

    // The centre of manual thumbnail j on the screen: the boxes sit 392 pixels in
    // and 56 or 120 pixels down the client area, which starts below the menu bar.
    std::pair<int, int> ThumbnailCentre(int j) {
        const Geometry g = WindowGeometry(main);
        const int menuBar = g.height - 338;
        return {g.x + 392 + 40, g.y + menuBar + 56 + 64 * j + 30};
    }

    void Click(std::pair<int, int> at, int button = 1) {
        Xdo({"mousemove", "--sync", std::to_string(at.first), std::to_string(at.second)});
        Xdo({"click", std::to_string(button)});
    }

    std::string pictures;

  private:
    DisplayPtr m_display{XOpenDisplay(nullptr)};
};

TEST_F(ManualModeTest, ThumbnailClickSetsTheRootAndThePreviewCoversTheScreenUntilClicked) {
    // Tiled from the top-left: every 100 pixels red then blue.
    WriteBmp(pictures + "stripes.bmp", 100, 100, [](int x, int) { return x < 50 ? kRed : kBlue; });
    WriteBmp(pictures + "green.bmp", 300, 300, [](int, int) { return kGreen; });
    WriteIni("[Wall]\r\nWMode=2\r\n[Wall_M]\r\nWMFileName0=" + pictures +
             "stripes.bmp\r\nWMPos0=1\r\nWMFileName1=" + pictures + "green.bmp\r\nWMPos1=0\r\n");
    auto program = Start();
    ASSERT_FALSE(main.empty());

    // Sample points no window covers: the bottom-left of the screen.
    const int bottom = ScreenHeight() - 40;
    Click(ThumbnailCentre(0));
    EXPECT_TRUE(
        PollUntil([&] { return Pixel(40, bottom) == kRed && Pixel(90, bottom) == kBlue; }, 10s))
        << "the root window does not show the tiled picture";
    EXPECT_EQ(Pixel(140, bottom), kRed);

    // The pop-up of thumbnail 1, its preview item by its access key. On a busy
    // machine the menu may open after the key was pressed; a user tries again.
    std::string preview;
    for (int attempt = 1; attempt <= 4 && preview.empty(); ++attempt) {
        Click(ThumbnailCentre(1), 3);
        std::this_thread::sleep_for(700ms * attempt);
        Xdo({"key", "p"});
        preview = WaitForWindow("ﾌﾟﾚﾋﾞｭｰ", 8s, true);
        if (preview.empty())
            Xdo({"key", "Escape"});
    }
    ASSERT_FALSE(preview.empty()) << "no preview window";
    const Geometry g = WindowGeometry(preview);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1920);
    EXPECT_EQ(g.height, 1080);
    // The centred picture over the main window, the desktop colour around it.
    EXPECT_TRUE(PollUntil([&] { return Pixel(960, 540) == kGreen; }, 10s));
    EXPECT_EQ(Pixel(40, bottom), kDesktopTeal);
    EXPECT_EQ(Pixel(960 - 151, 540), kDesktopTeal);

    Click({200, 200});
    EXPECT_TRUE(PollUntil([&] { return Pixel(40, bottom) == kRed; }, 10s))
        << "the preview did not close on a click";
    EXPECT_NE(Pixel(960, 540), kGreen);
    End(*program);
}

TEST_F(ManualModeTest, OpenedConfigurationShowsAndSavesUnderANewNameByteForByte) {
    WriteBmp(pictures + "red.bmp", 16, 16, [](int, int) { return kRed; });
    WriteIni("[Wall]\r\nWMode=0\r\n");

    // The configuration to open, as the writer writes it.
    const std::string source = home.root() + "evening.zeb";
    const std::string copy = home.root() + "copy";
    {
        Model& m = model();
        ApplyDefaults(m);
        m.wall.SaveTitle = "Evening";
        m.wall.WMode = WallModeManual;
        m.wall.WC[2] = {pictures + "red.bmp", 3, 21, 45, 1, 0, 0, 0};
        m.wall.WR.WRFolderName = pictures;
        m.wall.WR.WRInterval = 1800;
        m.wall.WR.list.WRRgFileNum = 1;
        m.wall.WR.list.WRRgFileName = {pictures + "red.bmp"};
        m.wall.WM[0] = {pictures + "red.bmp", 1, 0, 0, 0};
        ASSERT_EQ(WriteSettingsFile(source), 1);
        ApplyDefaults(m);
        m.wall = WallSettings{};
    }
    auto program = Start();
    ASSERT_FALSE(main.empty());
    Xdo({"windowfocus", "--sync", main});

    // ﾌｧｲﾙ(&F), then its first item, 設定を開く(O)...
    Xdo({"key", "alt+f"});
    Xdo({"key", "Return"});
    const std::string open = WaitForWindow("ﾌｧｲﾙを開く", 10s, true);
    ASSERT_FALSE(open.empty()) << "no open dialog";
    Xdo({"windowfocus", "--sync", open});
    Xdo({"type", "--delay", "10", source});
    Xdo({"key", "Return"});
    const auto openClosed = [] {
        return RunForOutput({"xdotool", "search", "--onlyvisible", "--name", "ﾌｧｲﾙを開く"}).empty();
    };
    // The file exists, so the name box may have listed it as a completion by the
    // time Return arrives; that Return only closes the list, as it does for a
    // user, who then presses Return again.
    if (!PollUntil(openClosed, 5s)) {
        Xdo({"windowfocus", "--sync", open});
        Xdo({"key", "Return"});
    }
    ASSERT_TRUE(PollUntil(openClosed, 10s));

    // The manual thumbnail shows the opened configuration's picture.
    const auto thumb = ThumbnailCentre(0);
    EXPECT_TRUE(PollUntil([&] { return Pixel(thumb.first, thumb.second) == kRed; }, 10s))
        << "the opened manual wallpaper is not in its thumbnail";

    // 設定を名前を付けて保存(A)... is the third item; the title dialog, then the save dialog.
    Xdo({"windowfocus", "--sync", main});
    Xdo({"key", "alt+f"});
    Xdo({"key", "Down", "Down", "Return"});
    const std::string title = WaitForWindow("タイトルの入力", 10s, true);
    ASSERT_FALSE(title.empty()) << "no title dialog";
    Xdo({"windowfocus", "--sync", title});
    Xdo({"key", "ctrl+a"});
    Xdo({"type", "--delay", "10", "Evening"});
    // Enter in the title box presses nothing: on to OK, which takes it.
    Xdo({"key", "Tab", "Return"});
    const std::string save = WaitForWindow("ﾌｧｲﾙを保存", 10s, true);
    ASSERT_FALSE(save.empty()) << "no save dialog";
    Xdo({"windowfocus", "--sync", save});
    Xdo({"type", "--delay", "10", copy});
    Xdo({"key", "Return"});
    ASSERT_TRUE(PollUntil([&] { return std::filesystem::exists(copy + ".zeb"); }, 10s))
        << "nothing saved";
    End(*program);

    // Byte for byte what the writer wrote, apart from the date on the first line.
    const std::string before = ReadBytes(source), after = ReadBytes(copy + ".zeb");
    const size_t first = before.find("\r\n"), second = after.find("\r\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(after.substr(second), before.substr(first));
    EXPECT_EQ(after.substr(0, 11), "\"ZEB v1.5\",");
}

} // namespace
} // namespace zeb::test
