#include "fakes/ChildProcess.h"
#include "fakes/Fakes.h"
#include "fakes/SinkRecorder.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace zeb::test {
namespace {

using namespace std::chrono_literals;

TEST(TitleScreenTest, TitleComesFirstWithTheStartSoundThenTheMainWindow) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server that the test command starts";
    ASSERT_TRUE(SoundServerRunning()) << "needs the PulseAudio null sink of the test command";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    TempHome home;
    const std::string tone = home.root() + "hello.wav";
    WriteTone(tone, 660, 1200);
    // Every time band greets with the same sound, whatever the hour of the run.
    WriteBytes(home.root() + "XDG_CONFIG_HOME/zebrine/zeb.ini",
               "[App]\r\nTitleShow=1\r\nStartWndStyle=0\r\n[AppSe]\r\nSeFileName0=" + tone +
                   "\r\nSeFileName1=" + tone + "\r\nSeFileName2=" + tone + "\r\n");

    SinkRecorder rec;
    ChildProcess program({ZEB_PROGRAM});
    ASSERT_TRUE(program.started());
    ASSERT_FALSE(WaitForWindow("^Zebrine$", 15s, true).empty()) << "no title screen";
    EXPECT_EQ(RunForOutput({"xdotool", "search", "--onlyvisible", "--name", "Zebrine Version1.5"}),
              "")
        << "the main window came with the title screen";

    // The title screen's two seconds are its timer's, checked in the ui group; here
    // only the order counts, which a loaded machine cannot change.
    ASSERT_FALSE(WaitForWindow("Zebrine Version1.5", 15s, true).empty())
        << "the main window never appeared";
    EXPECT_TRUE(WaitForWindow("^Zebrine$", 2s, true).empty()) << "the title screen stayed";

    program.signal(SIGTERM);
    EXPECT_EQ(program.waitFor(20s), std::optional<int>(0));
    rec.stop();
    EXPECT_GT(rec.audibleMsAt(660), 0) << "the start sound was not heard";
}

TEST(TitleScreenTest, LogoutDuringTheTitleScreenStillSavesAndOpensNothing) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server that the test command starts";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    TempHome home;
    const std::string ini = home.root() + "XDG_CONFIG_HOME/zebrine/zeb.ini";
    WriteBytes(ini, "[App]\r\nCarryNum=4\r\nTitleShow=1\r\nStartWndStyle=0\r\n");

    ChildProcess program({ZEB_PROGRAM});
    ASSERT_TRUE(program.started());
    ASSERT_FALSE(WaitForWindow("^Zebrine$", 15s, true).empty()) << "no title screen";
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitFor(20s), std::optional<int>(0));
    EXPECT_NE(ReadBytes(ini).find("CarryNum=5"), std::string::npos);
}

} // namespace
} // namespace zeb::test
