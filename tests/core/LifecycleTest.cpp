/*
 * Runs the shutdown, the host check and the exit question against the fakes in test::AppHost. It
 * then inspects what the sound, shell and message-box fakes recorded and the settings file that
 * was written.
 */
#include "core/Lifecycle.h"

#include "core/Model.h"
#include "core/ProgramSettings.h"
#include "fakes/AppHost.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace zeb {
namespace {

// Shutdown and the host check reach the clock, sound, help, message boxes and OS.
class LifecycleTest : public ::testing::Test, protected test::AppHost {};

TEST_F(LifecycleTest, ExitSoundFollowsTheTimeBandAtTheMomentOfShutdown) {
    for (int e = 0; e < SoundEventCount; ++e)
        model().se.SeFileName[e] = "/sounds/event" + std::to_string(e) + ".wav";
    const struct {
        int hour, minute;
        SoundEvent expected;
    } cases[] = {
        {9, 59, ExitMorning}, {10, 0, ExitNoon},   {19, 59, ExitNoon}, {20, 0, ExitNight},
        {4, 59, ExitNight},   {5, 0, ExitMorning}, {0, 0, ExitNight},  {23, 59, ExitNight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        sound.played.clear();
        // A stale hour from earlier must not decide the sound.
        model().run.ClockNow.Hour = static_cast<int16_t>((c.hour + 12) % 24);
        clock.set(2026, 12, 12, c.hour, c.minute, 30);
        ShutdownProgram();
        EXPECT_EQ(model().run.ClockNow.Hour, c.hour);
        ASSERT_EQ(sound.played.size(), 1u);
        EXPECT_EQ(sound.played[0], model().se.SeFileName[c.expected]);
        // The exit sound is started, never waited for, inside the shutdown.
        EXPECT_EQ(sound.waits, 0);
    }
}

TEST_F(LifecycleTest, ShutdownSavesAndQuitsHelpEvenWithoutAnExitSound) {
    clock.set(2026, 12, 12, 21, 0);
    // With the night sound's file name empty, a shutdown at 21:00 plays nothing.
    model().se.SeFileName[ExitNight].clear();
    model().app.CarryNum = 41;
    ShutdownProgram();
    EXPECT_TRUE(sound.played.empty());
    EXPECT_EQ(shell.helpQuits, 1);
    ASSERT_TRUE(std::filesystem::exists(ProgramSettingsPath()));
    // The settings file must hold the value carried at the moment of shutdown.
    EXPECT_NE(test::ReadBytes(ProgramSettingsPath()).find("CarryNum=41"), std::string::npos);
}

TEST_F(LifecycleTest, ShutdownRunsToItsEndWithNoServicesInstalled) {
    // Host{} has no services at all, and the shutdown must still write the settings.
    const ScopedHost none{Host{}};
    model().se.SeFileName[ExitNoon] = "/sounds/noon.wav";
    ShutdownProgram();
    EXPECT_TRUE(std::filesystem::exists(ProgramSettingsPath()));
}

TEST_F(LifecycleTest, OnlyAnNtHostIsRefused) {
    os.nt = false;
    EXPECT_EQ(IsNotWindowsNT(), 1);
    os.nt = true;
    EXPECT_EQ(IsNotWindowsNT(), 0);
    // A host that cannot tell lets the program run, as a failed version query did.
    const ScopedHost none{Host{}};
    // With no OS service the result is 1, the same as for a non-NT host.
    EXPECT_EQ(IsNotWindowsNT(), 1);
}

TEST_F(LifecycleTest, ExitIsConfirmedOnlyByYes) {
    const struct {
        int answer;
        bool confirmed;
    } cases[] = {{IdYes, true}, {IdNo, false}, {IdCancel, false}, {IdOk, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        boxes.shown.clear();
        boxes.answers = {c.answer};
        EXPECT_EQ(ConfirmExit(), c.confirmed);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "終了します。よろしいですか？");
        EXPECT_EQ(boxes.shown[0].title, "終了");
        EXPECT_EQ(boxes.shown[0].style, MbIconQuestion | MbYesNo);
    }
}

} // namespace
} // namespace zeb
