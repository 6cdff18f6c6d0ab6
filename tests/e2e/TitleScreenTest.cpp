#include "e2e/ProgramTest.h"
#include "fakes/SinkRecorder.h"

#include <gtest/gtest.h>

namespace zeb::test {
namespace {

using namespace std::chrono_literals;

using TitleScreenTest = ProgramTest;

TEST_F(TitleScreenTest, TitleComesFirstWithTheStartSoundThenTheMainWindow) {
    ASSERT_TRUE(SoundServerRunning()) << "needs the PulseAudio null sink of the test command";
    const std::string tone = home.root() + "hello.wav";
    WriteTone(tone, 660, 1200);
    // Every time band greets with the same sound, whatever the hour of the run.
    WriteIni("[App]\r\nTitleShow=1\r\nStartWndStyle=0\r\n[AppSe]\r\nSeFileName0=" + tone +
             "\r\nSeFileName1=" + tone + "\r\nSeFileName2=" + tone + "\r\n");

    SinkRecorder rec;
    auto program = Launch();
    ASSERT_TRUE(program->started());
    ASSERT_FALSE(WaitForWindow("^Zebrine$", 15s, true).empty()) << "no title screen";
    EXPECT_EQ(RunForOutput({"xdotool", "search", "--onlyvisible", "--name", "Zebrine Version1.5"}),
              "")
        << "the main window came with the title screen";

    // The title screen's two seconds are its timer's, checked in the ui group; here
    // only the order counts, which a loaded machine cannot change.
    ASSERT_FALSE(WaitForWindow("Zebrine Version1.5", 15s, true).empty())
        << "the main window never appeared";
    EXPECT_TRUE(WaitForWindow("^Zebrine$", 2s, true).empty()) << "the title screen stayed";

    End(*program);
    rec.stop();
    EXPECT_GT(rec.audibleMsAt(660), 0) << "the start sound was not heard";
}

TEST_F(TitleScreenTest, LogoutDuringTheTitleScreenStillSavesAndOpensNothing) {
    WriteIni("[App]\r\nCarryNum=4\r\nTitleShow=1\r\nStartWndStyle=0\r\n");

    auto program = Launch();
    ASSERT_TRUE(program->started());
    ASSERT_FALSE(WaitForWindow("^Zebrine$", 15s, true).empty()) << "no title screen";
    End(*program);
    EXPECT_NE(ReadBytes(IniPath()).find("CarryNum=5"), std::string::npos);
}

} // namespace
} // namespace zeb::test
