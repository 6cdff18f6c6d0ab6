#include "e2e/ProgramTest.h"
#include "fakes/SinkRecorder.h"

#include <gtest/gtest.h>

namespace zeb::test {
namespace {

using ExitSoundTest = ProgramTest;

TEST_F(ExitSoundTest, TheProgramStaysUntilItsExitSoundWasHeardWhole) {
    ASSERT_TRUE(SoundServerRunning()) << "needs the PulseAudio null sink of the test command";
    const std::string tone = home.root() + "goodbye.wav";
    WriteTone(tone, 440, 2000);
    // Every time band says goodbye with the same sound, whatever the hour of the run.
    WriteIni("[App]\r\nTitleShow=0\r\n[AppSe]\r\nSeFileName3=" + tone + "\r\nSeFileName4=" + tone +
             "\r\nSeFileName5=" + tone + "\r\n");

    auto program = StartProgram();
    ASSERT_FALSE(main.empty());
    SinkRecorder rec;
    End(*program);
    rec.stop();
    EXPECT_GE(rec.audibleMsAt(440), 1900);
}

} // namespace
} // namespace zeb::test
