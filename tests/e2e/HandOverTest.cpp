/*
 * Checks what a second start of the program does while a first run is already going, and how a
 * first start handles a file named on its command line. Each test writes the program's settings,
 * then starts runs as child processes. Each run keeps its main window id in `main` and shares
 * `first` with TearDown, which ends a run still going. Results are read from window titles, pixels
 * on the root window and the zeb.ini the run writes when it ends. The first run must be started
 * before the second, and it must end before zeb.ini is read.
 */
#include "core/Model.h"
#include "e2e/ProgramTest.h"
#include "files/SettingsFile.h"

#include <QColor>
#include <QImage>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

// Last: Xlib defines macros (None, Bool, Status) that clash with the headers above.
#include "fakes/RootWindow.h"

namespace zeb::test {
namespace {

using namespace std::chrono_literals;

// The title of the box a second bare start shows before it ends.
const char* const kRefusalTitle = "二重起動禁止！";
// The same colour as QColor(0xD0, 0x10, 0x20) below, as RootPixel returns it in 0xRRGGBB.
constexpr uint32_t kRed = 0xD01020;

// The first run, kept in `first`, is the one each test checks; TearDown ends it if it still runs.
class HandOverTest : public ProgramTest {
  protected:
    // Returns early when ProgramTest::SetUp skipped the test, so a skipped test writes no zeb.ini.
    void SetUp() override {
        // Nothing here sets a wallpaper, but none may reach the outer session's desktop.
        if (!SetUpOnTheRootWindow())
            return;
        WriteIni("[App]\r\nTitleShow=0\r\nStartWndStyle=1\r\nWMPrevView=1\r\n"
                 "WndFrontView=0\r\n[Window]\r\nWndPlace=0\r\n[Wall]\r\nWMode=0\r\n");
    }

    // Ends a first run that is still going before the base class checks for keys left held down.
    void TearDown() override {
        if (first && first->running())
            End(*first);
        ProgramTest::TearDown();
    }

    // The first run, hidden behind its tray icon.
    void StartFirst() {
        first = StartProgram();
        ASSERT_FALSE(main.empty());
        // Gives a window that wrongly opens time to be mapped before the check below.
        std::this_thread::sleep_for(300ms);
        ASSERT_FALSE(Mapped(kMainCaption)) << "the window should start in the tray";
    }

    std::unique_ptr<ChildProcess> first;
};

TEST_F(HandOverTest, TheProgramInTheTrayOpensAFileThatASecondStartHandsOver) {
    const std::string folder = home.root() + "configs/";
    std::filesystem::create_directories(folder);
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(QColor(0xD0, 0x10, 0x20));
    ASSERT_TRUE(red.save(QString::fromStdString(folder + "red.bmp")));
    {
        Model& m = model();
        ApplyDefaults(m);
        m.wall.WMode = WallModeManual;
        // This slot's hour, 13, comes back in zeb.ini as WCHour3=13 after the run opens this file.
        m.wall.WC[3] = {folder + "red.bmp", 0, 13, 30, 1, 0, 0, 0};
        m.wall.WM[0] = {folder + "red.bmp", 1, 0, 0, 0};
        ASSERT_EQ(WriteSettingsFile(folder + "other.zeb"), 1);
        // Resets the shared model so the file's values stay only in other.zeb.
        ApplyDefaults(m);
    }
    StartFirst();

    // Typed in the folder of the file, by its bare name.
    auto second = Launch({"other.zeb"}, folder);
    // Launch runs from `folder`, so the bare name only resolves if the program uses that working
    // directory.
    ASSERT_TRUE(second->started());
    // An empty optional would mean the second start was still running when the wait ran out.
    EXPECT_EQ(second->waitFor(20s), std::optional<int>(0))
        << "the second start did not end quietly";
    EXPECT_TRUE(PollUntil([] { return Mapped(kMainCaption); }, 15s))
        << "the running window did not come out of the tray";
    EXPECT_FALSE(Mapped(kRefusalTitle));

    // The manual panel shows the opened file's picture in its first miniature, which
    // sits 392 pixels in and 56 down the client area, below the menu bar.
    DisplayPtr display{XOpenDisplay(nullptr)};
    ASSERT_NE(display, nullptr);
    const Geometry g = WindowGeometry(main);
    // Adds 40 across and 30 down into the first miniature box. The menu bar height is taken as the
    // window height minus 338: for a window 360 high at y 100, y = 100 + 22 + 56 + 30 = 208.
    const int x = g.x + 392 + 40, y = g.y + (g.height - 338) + 56 + 30;
    EXPECT_TRUE(PollUntil([&] { return RootPixel(display.get(), x, y) == kRed; }, 10s))
        << "the opened manual wallpaper is not in its miniature";

    // SIGTERM ends the run the way End does, so the run writes its settings to zeb.ini.
    first->signal(SIGTERM);
    ASSERT_EQ(first->waitFor(20s), std::optional<int>(0));
    // The run ended with the file's settings, not the ones it started with.
    const std::string ini = ReadBytes(IniPath());
    // Manual mode is written as WMode=2, so this proves the run took the handed-over file's mode.
    EXPECT_NE(ini.find("\r\nWMode=2\r\n"), std::string::npos);
    EXPECT_NE(ini.find("\r\nWCFileName3=" + folder + "red.bmp\r\n"), std::string::npos);
    EXPECT_NE(ini.find("\r\nWCHour3=13\r\n"), std::string::npos);
    EXPECT_NE(ini.find("\r\nWMFileName0=" + folder + "red.bmp\r\n"), std::string::npos);
}

TEST_F(HandOverTest, AFileWhoseNameIsNoUtf8OpensAtAFirstStartAndWhenHandedOver) {
    // Latin-1 names, as an old archive unpacks them: their bytes are no UTF-8.
    const std::string folder = home.root() + "configs/";
    std::filesystem::create_directories(folder);
    const std::string manual = "caf\xe9.zeb", random = "nuit d'\xe9t\xe9.zeb";
    {
        Model& m = model();
        ApplyDefaults(m);
        m.wall.WMode = WallModeManual;
        ASSERT_EQ(WriteSettingsFile(folder + manual), 1);
        m.wall.WMode = WallModeRandom;
        ASSERT_EQ(WriteSettingsFile(folder + random), 1);
        ApplyDefaults(m);
    }
    // Each run ends with the mode of the file it opened, not the one it started with.
    first = Launch({manual}, folder);
    ASSERT_TRUE(first->started());
    ASSERT_TRUE(PollUntil([] { return Mapped(kMainCaption); }, 20s));
    End(*first);
    EXPECT_NE(ReadBytes(IniPath()).find("\r\nWMode=2\r\n"), std::string::npos)
        << "the file named on the command line was not opened";

    // Reuses `first` for a new run after the previous one has ended.
    StartFirst();
    auto second = Launch({random}, folder);
    ASSERT_TRUE(second->started());
    EXPECT_EQ(second->waitFor(20s), std::optional<int>(0));
    EXPECT_TRUE(PollUntil([] { return Mapped(kMainCaption); }, 15s));
    End(*first);
    // Random mode is written as WMode=1, so the handed-over file replaced the manual mode set by
    // the first file.
    EXPECT_NE(ReadBytes(IniPath()).find("\r\nWMode=1\r\n"), std::string::npos)
        << "the file handed over was not opened";
}

TEST_F(HandOverTest, ABareSecondStartIsRefusedThenTheRunningWindowIsActive) {
    StartFirst();
    ChildProcess second({ZEB_PROGRAM});
    ASSERT_TRUE(second.started());
    // The last argument asks only for a mapped window.
    const std::string box = WaitForWindow(kRefusalTitle, 20s, true);
    ASSERT_FALSE(box.empty()) << "no refusal box; the second start "
                              << (second.running() ? "is still running" : "has ended");
    EXPECT_FALSE(Mapped(kMainCaption)) << "the running window came forward before the refusal";
    // Presses Return again, up to 15 times a second apart, until the second start has ended.
    EXPECT_TRUE(
        RepeatUntil([&] { PressKey(box, "Return"); }, [&] { return !second.running(); }, 15, 1s));
    EXPECT_EQ(second.waitFor(10s), std::optional<int>(0));

    EXPECT_TRUE(PollUntil(
        [&] {
            // xdotool prints the focused window id with a trailing newline.
            return Mapped(kMainCaption) &&
                   RunForOutput({"xdotool", "getwindowfocus"}) == main + "\n";
        },
        15s))
        << "the running window is not on the screen with the focus";
    EXPECT_TRUE(first->running());
}

TEST_F(HandOverTest, AFirstStartWithAMissingFileShowsTheReadersMessageAndRunsOn) {
    const std::string folder = home.root() + "configs/";
    std::filesystem::create_directories(folder);
    first = Launch({"gone.zeb"}, folder);
    ASSERT_TRUE(first->started());
    // The title is a pattern, anchored so that only this exact title matches.
    const std::string box = WaitForWindow("^ロード失敗！$", 20s, true);
    ASSERT_FALSE(box.empty()) << "no message for the missing file";
    // The window came forward from the tray first, so the message has it behind.
    EXPECT_TRUE(Mapped(kMainCaption));
    EXPECT_TRUE(RepeatUntil([&] { PressKey(box, "Return"); },
                            [] { return !Mapped("^ロード失敗！$"); }, 15, 1s));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(first->running());
}

// zeb.ini is removed first, so that its absence at the end shows that none of the three runs wrote
// it.
TEST_F(HandOverTest, HelpVersionAndAWrongOptionStartNothingAndWriteNothing) {
    std::filesystem::remove(IniPath());
    ChildProcess version({ZEB_PROGRAM, "--version"}, true);
    EXPECT_EQ(version.waitFor(10s), std::optional<int>(0));
    EXPECT_EQ(version.output(), "zebrine 1.5\n");
    ChildProcess help({ZEB_PROGRAM, "--help"}, true);
    EXPECT_EQ(help.waitFor(10s), std::optional<int>(0));
    EXPECT_EQ(help.output().rfind("Usage: zebrine", 0), 0u);
    ChildProcess wrong({ZEB_PROGRAM, "--frob"}, true, true);
    // An unknown option ends with code 2, and no complaint appears on the captured output.
    EXPECT_EQ(wrong.waitFor(10s), std::optional<int>(2));
    EXPECT_EQ(wrong.output(), "") << "complaints go to standard error";

    EXPECT_EQ(RunForOutput({"xdotool", "search", "--name", "Zebrine"}), "");
    EXPECT_FALSE(std::filesystem::exists(IniPath()));
    // None of the three runs leaves a lock file behind.
    EXPECT_FALSE(std::filesystem::exists(home.root() + "XDG_RUNTIME_DIR/zebrine.lock"));
}

} // namespace
} // namespace zeb::test
