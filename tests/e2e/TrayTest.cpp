#include "e2e/ProgramTest.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace zeb::test {
namespace {

using namespace std::chrono_literals;

// Clicks are repeated until they show, since the first may reach the icon before
// it is embedded in the tray.
bool RepeatClick(const std::function<void()>& act, const std::function<bool()>& done) {
    return RepeatUntil(act, done, 10, 1500ms);
}

// Windows of the program on the screen, the tray icon's and the menu's included.
std::string VisibleProgramWindows() {
    return RunForOutput({"xdotool", "search", "--onlyvisible", "--class", "zebrine"});
}

// The tray icon: the program's one small window embedded in the tray host's panel.
std::string FindTrayIcon(std::chrono::milliseconds limit) {
    std::string found;
    PollUntil(
        [&] {
            std::istringstream ids(VisibleProgramWindows());
            std::string id;
            while (std::getline(ids, id)) {
                const std::string geometry = RunForOutput({"xdotool", "getwindowgeometry", id});
                const size_t at = geometry.find("Geometry: ");
                if (at != std::string::npos && std::stoi(geometry.substr(at + 10)) <= 64) {
                    found = id;
                    return true;
                }
            }
            return false;
        },
        limit);
    return found;
}

class TrayTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (IsSkipped())
            return;
        WriteIni("[App]\r\nTitleShow=0\r\nStartWndStyle=1\r\n");
        program = Launch();
        ASSERT_TRUE(program->started());
        icon = FindTrayIcon(15s);
        ASSERT_FALSE(icon.empty()) << "no tray icon";
    }

    void TearDown() override {
        if (program && program->running())
            End(*program);
        ProgramTest::TearDown();
    }

    void ClickIcon(const char* button, int times) {
        RunForOutput({"xdotool", "mousemove", "--window", icon, "10", "10", "click", "--repeat",
                      std::to_string(times), "--delay", "60", button});
    }

    std::unique_ptr<ChildProcess> program;
    std::string icon;
};

TEST_F(TrayTest, StartsInTheTrayAndADoubleClickBringsTheWindowBack) {
    // The window exists but is not on the screen.
    EXPECT_FALSE(WaitForWindow(kMainCaption, 5s).empty());
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(Mapped(kMainCaption));
    // A classic tray reports double clicks, so a single click there stays one and
    // leaves the window hidden (past the double-click time, Qt has reported it).
    ClickIcon("1", 1);
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(Mapped(kMainCaption)) << "a single click on a classic tray showed the window";

    EXPECT_TRUE(RepeatClick([&] { ClickIcon("1", 2); }, [] { return Mapped(kMainCaption); }))
        << "a double click on the tray icon did not show the window";
}

TEST_F(TrayTest, RightClickWhileHiddenOpensTheTrayMenuWhoseExitAsks) {
    const std::string before = VisibleProgramWindows();
    ASSERT_TRUE(
        RepeatClick([&] { ClickIcon("3", 1); }, [&] { return VisibleProgramWindows() != before; }))
        << "no tray menu";
    EXPECT_FALSE(Mapped(kMainCaption));

    // 終了(&X): its mnemonic chooses it, and the exit question opens.
    RunForOutput({"xdotool", "key", "x"});
    const std::string question = WaitForWindow("^終了$", 10s, true);
    ASSERT_FALSE(question.empty()) << "the exit question did not open";

    // No keeps the program running.
    EXPECT_TRUE(
        RepeatClick([&] { PressKey(question, "Escape"); }, [] { return !Mapped("^終了$"); }));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(program->running());
}

} // namespace
} // namespace zeb::test
