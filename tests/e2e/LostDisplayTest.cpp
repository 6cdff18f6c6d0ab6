#include "e2e/ProgramTest.h"
#include "fakes/PrivateXServer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace zeb::test {
namespace {

using namespace std::chrono_literals;

// The program on an X server of its own, which the test kills under it.
class LostDisplayTest : public ProgramTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "cannot start Xvfb";
        display.emplace("DISPLAY", server.name().c_str());
        SetUpOnTheRootWindow();
    }

    PrivateXServer server{1280, 800};
    std::optional<ScopedEnv> display;
};

// XWayland or the X server going first ends the run inside the toolkit, which
// returns to nobody; the run's settings still reach zeb.ini, and the rest of the
// file is kept.
TEST_F(LostDisplayTest, TheSettingsAreSavedWhenTheXServerDies) {
    WriteIni("[App]\r\nTitleShow=0\r\nStartWndStyle=0\r\nCarryNum=41\r\n"
             "[Window]\r\nWndPlace=1\r\nLeft=1500\r\ntop=3000\r\n[Mine]\r\nKept=yes\r\n");
    auto program = StartProgram();
    ASSERT_FALSE(main.empty());

    server.kill();
    const std::optional<int> code = program->waitFor(20s);
    ASSERT_TRUE(code.has_value()) << "the program outlived its X server";
    EXPECT_NE(*code, 0) << "a lost display is no ordinary end";
    EXPECT_LT(*code, 128) << "the program died of a signal instead of ending";

    const std::string ini = ReadBytes(IniPath());
    // This run counted itself; the file was written, not left as the test wrote it.
    EXPECT_NE(ini.find("CarryNum=42\r\n"), std::string::npos) << ini;
    // The window was on the screen at (100, 200): its place is recorded, not the
    // far-off corner of a minimised one.
    EXPECT_NE(ini.find("Left=1500\r\ntop=3000\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[Mine]\r\nKept=yes\r\n"), std::string::npos) << ini;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(IniPath()).parent_path()))
        EXPECT_EQ(entry.path().filename(), "zeb.ini") << "a save left " << entry.path();
}

} // namespace
} // namespace zeb::test
