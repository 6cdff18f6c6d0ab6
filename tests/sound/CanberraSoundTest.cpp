/*
 * Checks the sound player against a running PulseAudio server. Each test writes tones into a
 * temporary home and plays them through CanberraSound. A SinkRecorder listens to the null sink and
 * measures how long sound was heard, and at which frequency. The tests expect play() to return at
 * once and waitUntilDone() to block until the sound ends. A second play() must end the first, an
 * empty path must stay silent, and a bad or missing file must give a short alert.
 */
#include "platform/sound/CanberraSound.h"

#include "fakes/Fakes.h"
#include "fakes/SinkRecorder.h"

#include <QThread>
#include <gtest/gtest.h>

namespace zeb {
namespace {

using test::SinkRecorder;

class CanberraSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without the sound server every recording would be silent, and each test would fail for
        // the wrong reason, so the fixture stops here first.
        ASSERT_TRUE(test::SoundServerRunning())
            << "needs the PulseAudio null sink: source scripts/services.sh; zeb_start_sound";
    }
    std::string file(const std::string& name) const { return home.root() + name; }

    test::TempHome home;
};

TEST_F(CanberraSoundTest, PlaysTheWholeFileAndIsSilentForAnEmptyPath) {
    test::WriteTone(file("tone.wav"), 440, 1000);
    CanberraSound sound;
    {
        SinkRecorder rec;
        sound.play(file("tone.wav"));
        sound.waitUntilDone(std::chrono::seconds(10));
        rec.stop();
        // The tone lasts 1000 ms; the window of 900 to 1300 allows for stream start-up and
        // recording edges while ruling out a cut or a doubled play.
        EXPECT_GT(rec.audibleMs(), 900);
        EXPECT_LT(rec.audibleMs(), 1300);
        EXPECT_GT(rec.audibleMsAt(440), 900);
    }
    {
        SinkRecorder rec;
        sound.play("");
        sound.waitUntilDone(std::chrono::seconds(10));
        // An empty path may return from waitUntilDone at once, so the recorder runs a further 300
        // ms to catch any sound that starts late.
        QThread::msleep(300);
        rec.stop();
        EXPECT_EQ(rec.audibleMs(), 0);
    }
}

TEST_F(CanberraSoundTest, PlayReturnsWhileTheSoundStillPlays) {
    test::WriteTone(file("long.wav"), 440, 3000);
    CanberraSound sound;
    sound.play(file("long.wav"));
    // The stream is on the server after play() returned, and gone once waited for.
    EXPECT_TRUE(test::WaitForSinkInputs(true));
    sound.waitUntilDone(std::chrono::seconds(10));
    EXPECT_TRUE(test::WaitForSinkInputs(false));
}

TEST_F(CanberraSoundTest, ANewSoundCutsOffTheOnePlaying) {
    // Far longer than the test runs, so only a cut can end it.
    test::WriteTone(file("long.wav"), 440, 20000);
    test::WriteTone(file("short.wav"), 880, 300);
    CanberraSound sound;
    SinkRecorder rec;
    sound.play(file("long.wav"));
    ASSERT_TRUE(test::WaitForSinkInputs(true));
    sound.play(file("short.wav"));
    sound.waitUntilDone(std::chrono::seconds(10));
    // Nothing plays on once the short sound is over: the long one went with it.
    EXPECT_TRUE(test::WaitForSinkInputs(false));
    rec.stop();
    EXPECT_GT(rec.audibleMsAt(880), 200);
    // Anything under the full 20000 ms shows the long tone was cut rather than played through.
    EXPECT_LT(rec.audibleMsAt(440), 20000);
}

TEST_F(CanberraSoundTest, AFileThatCannotBePlayedGivesTheAlertSound) {
    test::WriteBytes(file("notes.wav"), "this is not a WAVE file\n");
    CanberraSound sound;
    for (const std::string& path : {file("notes.wav"), file("missing.wav")}) {
        SCOPED_TRACE(path);
        SinkRecorder rec;
        sound.play(path);
        sound.waitUntilDone(std::chrono::seconds(10));
        rec.stop();
        // Over 50 ms of sound at any frequency counts as the alert, and both the malformed and the
        // missing file must give it.
        EXPECT_GT(rec.audibleMs(), 50);
    }
}

} // namespace
} // namespace zeb
