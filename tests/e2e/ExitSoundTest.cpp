#include "fakes/ChildProcess.h"
#include "fakes/Fakes.h"
#include "fakes/SinkRecorder.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace zeb::test {
namespace {

using namespace std::chrono_literals;

TEST(ExitSoundTest, TheProgramStaysUntilItsExitSoundWasHeardWhole) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server that the test command starts";
    ASSERT_TRUE(SoundServerRunning()) << "needs the PulseAudio null sink of the test command";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    TempHome home;
    const std::string tone = home.root() + "goodbye.wav";
    WriteTone(tone, 440, 2000);
    // Every time band says goodbye with the same sound, whatever the hour of the run.
    WriteBytes(home.root() + "XDG_CONFIG_HOME/zebrine/zeb.ini",
               "[App]\r\nTitleShow=0\r\n[AppSe]\r\nSeFileName3=" + tone +
                   "\r\nSeFileName4=" + tone + "\r\nSeFileName5=" + tone + "\r\n");

    ChildProcess program({ZEB_PROGRAM});
    ASSERT_TRUE(program.started());
    ASSERT_FALSE(WaitForWindow("Zebrine Version1.5", 15s).empty())
        << "the main window never appeared";
    SinkRecorder rec;
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitFor(20s), std::optional<int>(0));
    rec.stop();
    EXPECT_GE(rec.audibleMsAt(440), 1900);
}

} // namespace
} // namespace zeb::test
