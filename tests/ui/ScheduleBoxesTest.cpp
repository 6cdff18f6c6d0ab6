/*
 * Tests the clock box, the countdown box and the ScheduleTimers that drive them, then the
 * placement of both boxes in the main window. Inner and Ink turn a widget grab into the bounding
 * box of its drawn pixels, so centring can be measured. ScheduleTimersTest installs a manual clock
 * and a recording desktop and cursor through ScopedHost, resets the model, and builds the boxes
 * and timers in member order. Its tests call the timer slots directly instead of waiting for real
 * time.
 */
#include "HostServices.h"
#include "core/Model.h"
#include "fakes/AppHost.h"
#include "fakes/Fakes.h"
#include "ui/frmMain.h"
#include "ui/kit/ClockBox.h"
#include "ui/kit/ProgressBox.h"
#include "ui/panels/ScheduleTimers.h"

#include <QCoreApplication>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

namespace zeb {
namespace {

// The box's inner area as shown on screen.
QImage Inner(QFrame& box) {
    // grab draws the whole widget including its frame; copy(contentsRect) keeps only the inside.
    return box.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(box.contentsRect());
}

// Bounding box of the pixels that differ from the background colour.
QRect Ink(const QImage& image, QRgb background) {
    // Starts as a null rect and grows to cover each differing pixel; it stays empty when nothing
    // differs.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                r |= QRect(x, y, 1, 1);
    return r;
}

TEST(ClockBox, DrawsTheTextCentredInTheBox) {
    InstallFontSubstitutes();
    ClockBox box;
    // At 15 twips per pixel, 2895 / 15 = 193 and 300 / 15 = 20.
    box.resize(193, 20); // 2895 x 300 twips
    for (const char* text : {"1998/11/16 (Mon) 09:05:07", "0:00"}) {
        SCOPED_TRACE(text);
        box.ShowText(QString::fromUtf8(text));
        const QImage inner = Inner(box);
        const QRect ink = Ink(inner, box.palette().color(QPalette::Window).rgb());
        ASSERT_FALSE(ink.isEmpty());
        const int left = ink.left();
        // right is the gap from the last ink column to the inner edge, so left equal to right
        // means exact centring; the test allows 3 pixels across and 4 down.
        const int right = inner.width() - 1 - ink.right();
        EXPECT_LE(std::abs(left - right), 3) << left << " " << right;
        const int top = ink.top();
        const int bottom = inner.height() - 1 - ink.bottom();
        EXPECT_LE(std::abs(top - bottom), 4) << top << " " << bottom;
    }
}

TEST(ProgressBox, BarIsBlueOverWhiteAndTurnsTheTextWhite) {
    ProgressBox box;
    // At 15 twips per pixel, 2175 / 15 = 145 and 255 / 15 = 17.
    box.resize(145, 17); // 2175 x 255 twips
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb white = qRgb(255, 255, 255);

    box.ShowCountdown(QStringLiteral("あと３０秒"), 0, 60);
    const QImage text = Inner(box);
    EXPECT_EQ(box.barWidth(), 0);
    // The text is blue on white, drawn without smoothing, centred.
    const QRect ink = Ink(text, white);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(std::abs(ink.left() - (text.width() - 1 - ink.right())), 3);
    // Only pure blue and pure white may appear, which makes the exact inversion check below
    // possible.
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x)
            ASSERT_TRUE(text.pixel(x, y) == white || text.pixel(x, y) == blue) << x << "," << y;

    struct Case {
        int elapsed;
        int interval;
        int barWidth;
    };
    const int inner = text.width();
    // The bar is elapsed / interval of the inner width and stops when full: 30 / 60 gives half,
    // and both 60 / 60 and 300 / 60 give the whole width.
    for (const Case& c : {Case{30, 60, inner / 2}, Case{60, 60, inner}, Case{300, 60, inner}}) {
        SCOPED_TRACE(c.elapsed);
        box.ShowCountdown(QStringLiteral("あと３０秒"), c.elapsed, c.interval);
        EXPECT_NEAR(box.barWidth(), c.barWidth, 1);
        const QImage barred = Inner(box);
        for (int y = 0; y < barred.height(); ++y)
            for (int x = 0; x < barred.width(); ++x) {
                const QRgb under = text.pixel(x, y);
                // Left of the bar's edge the colours swap, so white background turns blue and blue
                // text turns white; right of it, the image is unchanged.
                const QRgb expected = x < box.barWidth() ? (under == white ? blue : white) : under;
                ASSERT_EQ(barred.pixel(x, y), expected) << x << "," << y;
            }
    }
}

class ScheduleTimersTest : public ::testing::Test {
  protected:
    // The constructor body runs after every member, including Prepare's reset, so the 60-second
    // interval set here is not wiped.
    ScheduleTimersTest() { model().wall.WR.WRInterval = 60; }
    // Restores the defaults so that the shared model does not carry one test's settings into the
    // next.
    ~ScheduleTimersTest() override { ApplyDefaults(model()); }
    // The timers sample the clock as they are made, so the host comes first.
    bool Prepare() {
        ApplyDefaults(model());
        clock.set(1998, 11, 16, 9, 5, 7);
        return true;
    }

    test::ManualClock clock;
    test::RecordingCursor cursor;
    test::RecordingDesktop desktop;
    ScopedHost scope{{.clock = &clock, .desktop = &desktop, .cursor = &cursor}};
    // Members are built in declaration order: scope installs the host, prepared resets the model
    // and sets the clock, and only then are the boxes and timers made.
    bool prepared = Prepare();
    ClockBox picClock;
    ProgressBox picWRProgress;
    std::vector<std::string> applied;
    // The callback records each applied wallpaper's file in applied.
    ScheduleTimers timers{&picClock, &picWRProgress, nullptr,
                          [this](const Wallpaper& w) { applied.push_back(w.file); }};
};

TEST_F(ScheduleTimersTest, TimersHaveTheirIntervalsAndTheClockShowsTheTime) {
    // Intervals are in milliseconds. Before any mode is started, only the clock timer runs.
    EXPECT_EQ(timers.timClock->interval(), 100);
    EXPECT_EQ(timers.timWall->interval(), 300);
    EXPECT_EQ(timers.timWRChange->interval(), 1000);
    EXPECT_TRUE(timers.timClock->isActive());
    EXPECT_FALSE(timers.timWall->isActive());
    EXPECT_FALSE(timers.timWRChange->isActive());
    EXPECT_EQ(picClock.text(), QStringLiteral("1998/11/16 (Mon) 09:05:07"));

    clock.set(1998, 11, 17, 0, 0, 0);
    // The slot is called directly, so the new date and the weekday update without an event loop.
    timers.timClock_Timer();
    EXPECT_EQ(picClock.text(), QStringLiteral("1998/11/17 (Tue) 00:00:00"));
    EXPECT_EQ(model().run.ClockNow.Weekday, 3);
}

TEST_F(ScheduleTimersTest, ModeSwitchRunsExactlyTheTimerOfTheMode) {
    struct Case {
        uint8_t mode;
        bool wall;
        bool random;
    };
    // The last case re-enters change mode after leaving it, to show that the re-arming happens
    // every time.
    for (const Case& c : {Case{WallModeChange, true, false}, Case{WallModeRandom, false, true},
                          Case{WallModeManual, false, false}, Case{WallModeChange, true, false}}) {
        SCOPED_TRACE(int(c.mode));
        // These are preset to values that only a change-mode start alters, so each case shows
        // whether that start happened.
        model().run.ScheduleArmed = 0;
        model().run.LastAppliedSlot = 3;
        timers.StartModeTimers(c.mode);
        EXPECT_EQ(timers.timWall->isActive(), c.wall);
        EXPECT_EQ(timers.timWRChange->isActive(), c.random);
        EXPECT_TRUE(timers.timClock->isActive());
        // Only entering change mode re-arms the scheduler.
        EXPECT_EQ(model().run.ScheduleArmed, c.wall ? 1 : 0);
        EXPECT_EQ(model().run.LastAppliedSlot, c.wall ? NoSlot : 3);
    }

    // Each schedule tick stops the other schedule's timer.
    timers.timWRChange->start();
    timers.timWall_Timer();
    EXPECT_FALSE(timers.timWRChange->isActive());
    timers.timWall->start();
    timers.timWRChange_Timer();
    EXPECT_FALSE(timers.timWall->isActive());

    // A paused schedule resumes with the timer of the current mode only.
    model().wall.WMode = WallModeRandom;
    timers.StartModeTimers(WallModeRandom);
    timers.PauseSchedule();
    EXPECT_FALSE(timers.timWRChange->isActive());
    timers.ResumeSchedule();
    EXPECT_TRUE(timers.timWRChange->isActive());
    EXPECT_FALSE(timers.timWall->isActive());
}

TEST_F(ScheduleTimersTest, CountdownContinuesAcrossModeSwitches) {
    // The sequence is 20 random ticks, a round trip through manual and change mode with one
    // timWall tick, then one more random tick. Elapsed reaches 21, so mode switches neither reset
    // the count nor add the timWall tick to it.
    timers.StartModeTimers(WallModeRandom);
    for (int t = 0; t < 20; ++t)
        timers.timWRChange_Timer();
    timers.StartModeTimers(WallModeManual);
    timers.StartModeTimers(WallModeChange);
    timers.timWall_Timer();
    timers.StartModeTimers(WallModeRandom);
    timers.timWRChange_Timer();
    EXPECT_EQ(picWRProgress.text(), QStringLiteral("あと４０秒"));
    EXPECT_EQ(timers.rotation().elapsed(), 21);
}

TEST_F(ScheduleTimersTest, SwitchTextIsShownAndPendingEventsRunBeforeTheChange) {
    model().wall.WR.WRMode = RandomSourceList;
    model().wall.WR.list.WRRgFileNum = 1;
    model().wall.WR.list.WRRgFileName = {"/pictures/only.bmp"};
    // A one-file list with a 2-second interval: the first two ticks count down, and the third
    // switches.
    model().wall.WR.WRInterval = 2;
    timers.StartModeTimers(WallModeRandom);
    timers.timWRChange_Timer();
    timers.timWRChange_Timer();

    bool pendingRan = false;
    size_t appliedWhenPendingRan = 99;
    // Queued before the switching tick. It must run inside that tick and before the apply
    // callback, which appliedWhenPendingRan records as 0.
    QTimer::singleShot(0, [&] {
        pendingRan = true;
        appliedWhenPendingRan = applied.size();
    });
    timers.timWRChange_Timer();
    EXPECT_EQ(picWRProgress.text(), QStringLiteral("切り替え！"));
    // On the switch, the bar fills the whole inner width.
    EXPECT_EQ(picWRProgress.barWidth(), picWRProgress.contentsRect().width());
    EXPECT_TRUE(pendingRan);
    EXPECT_EQ(appliedWhenPendingRan, 0u);
    EXPECT_EQ(applied, (std::vector<std::string>{"/pictures/only.bmp"}));

    // The tick after the switch starts a new countdown with an empty bar.
    timers.timWRChange_Timer();
    EXPECT_EQ(picWRProgress.text(), QStringLiteral("あと２秒"));
    EXPECT_EQ(picWRProgress.barWidth(), 0);
}

TEST(frmMainSchedule, SetUpPlacesTheBoxesAndStartsTheStoredModesTimer) {
    test::AppHost services;
    services.clock.set(1998, 11, 16, 9, 5, 7);

    // Each mode gets a fresh model and window, so the window's timers reflect only the stored
    // WMode.
    for (uint8_t mode : {WallModeChange, WallModeRandom, WallModeManual}) {
        SCOPED_TRACE(int(mode));
        ApplyDefaults(model());
        model().wall.WMode = mode;
        frmMain w;
        ScheduleTimers* timers = w.Schedule();
        ASSERT_NE(timers, nullptr);
        EXPECT_TRUE(timers->timClock->isActive());
        EXPECT_EQ(timers->timWall->isActive(), mode == WallModeChange);
        EXPECT_EQ(timers->timWRChange->isActive(), mode == WallModeRandom);

        auto* picClock = w.findChild<ClockBox*>(QStringLiteral("picClock"));
        auto* picWRProgress = w.findChild<ProgressBox*>(QStringLiteral("picWRProgress"));
        ASSERT_NE(picClock, nullptr);
        ASSERT_NE(picWRProgress, nullptr);
        QWidget* client = w.centralWidget();
        // 6000,4755 size 2895x300 twips; 3120,960 inside the frame at 120,3120 of the tab
        // at 120,120; 15 twips a pixel.
        EXPECT_EQ(picClock->geometry(), QRect(400, 317, 193, 20));
        EXPECT_EQ(QRect(picWRProgress->mapTo(client, QPoint(0, 0)), picWRProgress->size()),
                  QRect(224, 280, 145, 17));
        EXPECT_EQ(picClock->text(), QStringLiteral("1998/11/16 (Mon) 09:05:07"));
    }
}

} // namespace
} // namespace zeb
