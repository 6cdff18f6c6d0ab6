/*
 * Drives ChangeScheduler second by second against a manual clock and logs every slot it hands to
 * the applier, with the simulated weekday and time and the position the wallpaper carried. The
 * fixture gives every slot its own file name. The walk samples the clock into the model's ClockNow
 * before each tick, and each test compares the log with the applications it expects. The last test
 * puts the real ApplyWallpaper behind recording desktop and cursor fakes.
 */
#include "engine/ChangeScheduler.h"

#include "engine/ClockText.h"
#include "engine/WallpaperApplier.h"
#include "fakes/Fakes.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace zeb;
using zeb::test::ManualClock;

namespace {

// Indexed by the clock's weekday, taken here as 1 for Sunday through 7 for Saturday, the same
// numbering WCDay is given below; index 0 holds no day.
const char* const DayNames[] = {"", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

struct Applied {
    std::string when; // "Mon 09:15"
    int slot = -1;
    uint8_t position = 0;
    bool operator==(const Applied&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Applied& a) {
    return os << a.when << " slot " << a.slot << " pos " << int(a.position);
}

// Walks the scheduler through time as the two timers would: the clock is sampled into
// ClockNow, then the scheduler ticks, once per simulated second.
class SchedulerWalk : public ::testing::Test {
  protected:
    // Starts from cleared settings, then sets only the file names, so that each slot's path is
    // distinct for the check in walkSeconds.
    SchedulerWalk() {
        ClearWallSettings(m.wall);
        for (int i = 0; i < ChangeSlotCount; ++i)
            m.wall.WC[i].WCFileName = "/pictures/slot" + std::to_string(i) + ".bmp";
    }

    // Slot times as "HH:MM" (every day); the remaining slots keep late times.
    void setSlots(std::initializer_list<const char*> times) {
        int i = 0;
        for (const char* t : times) {
            int h = 0, mi = 0;
            // A string that does not parse leaves that slot at 0:00.
            std::sscanf(t, "%d:%d", &h, &mi);
            m.wall.WC[i].WCHour = static_cast<uint8_t>(h);
            m.wall.WC[i].WCMin = static_cast<uint8_t>(mi);
            ++i;
        }
        for (; i < ChangeSlotCount; ++i) {
            m.wall.WC[i].WCHour = 23;
            m.wall.WC[i].WCMin = 59;
        }
    }

    // What entering change mode does before the first tick.
    void start(int y, int mo, int d, int h, int mi) {
        clock.set(y, mo, d, h, mi);
        // After re-arming, the first tick applies the slot already in force at the start time
        // instead of waiting for the next slot time.
        RearmScheduler(m.run);
    }

    void walkSeconds(long long seconds) {
        // Runs seconds + 1 ticks: one at the start time itself, then one after each advanced
        // second. So walkMinutes(1) ticks 61 times, the last a full minute after the start.
        for (long long s = 0; s <= seconds; ++s) {
            if (s > 0)
                clock.advanceSeconds(1);
            m.run.ClockNow = ClockStampOf(clock.now());
            // A negative result means nothing was applied this second. Otherwise it is the applied
            // slot, whose file must be the path the applier just received.
            const int slot = scheduler.tick();
            if (slot >= 0) {
                char when[16];
                std::snprintf(when, sizeof when, "%s %02d:%02d", DayNames[clock.time.weekday],
                              clock.time.hour, clock.time.minute);
                ASSERT_EQ(paths.back(), m.wall.WC[slot].WCFileName);
                log.push_back({when, slot, positions.back()});
            }
        }
    }
    void walkMinutes(long long minutes) { walkSeconds(minutes * 60); }

    Model m;
    ManualClock clock;
    std::vector<std::string> paths;
    std::vector<uint8_t> positions;
    ChangeScheduler scheduler{m, [this](const Wallpaper& w) {
                                  paths.push_back(w.file);
                                  positions.push_back(w.position);
                              }};
    std::vector<Applied> log;
};

} // namespace

TEST_F(SchedulerWalk, DefaultSlotsStartedAt0915ApplyEightOClockThenNoonOnly) {
    start(1998, 11, 16, 9, 15); // a Monday
    // 12*60+1 − (9*60+15) = 166 minutes, ending the walk at 12:01.
    walkMinutes(12 * 60 + 1 - (9 * 60 + 15));
    EXPECT_EQ(log, (std::vector<Applied>{{"Mon 09:15", 2}, {"Mon 12:00", 3}}));
    EXPECT_EQ(paths.size(), 2u);
}

TEST_F(SchedulerWalk, TheDueSlotIsNotAppliedAgainInLaterMinutes) {
    setSlots({"07:00", "08:30"});
    start(1998, 11, 16, 6, 58);
    walkMinutes(3 * 60 + 10); // to 10:08
    EXPECT_EQ(log, (std::vector<Applied>{{"Mon 07:00", 0}, {"Mon 08:30", 1}}));
}

TEST_F(SchedulerWalk, WeekdaySlotHoldsOnlyOnItsDay) {
    setSlots({"07:00", "08:00"});
    m.wall.WC[1].WCDay = 2; // Monday
    start(1998, 11, 16, 9, 0);
    walkMinutes(24 * 60 + 1); // Monday 9:00 to Tuesday 9:01
    // Slot 1 holds on Monday alone. Slots 2..5 all sit at 23:59 and the log shows slot 5 there. On
    // Tuesday, slot 0 at 7:00 takes over, and slot 1 at 8:00 is skipped.
    EXPECT_EQ(log, (std::vector<Applied>{{"Mon 09:00", 1}, {"Mon 23:59", 5}, {"Tue 07:00", 0}}));

    // Started fresh on the Tuesday, the every-day slot is the one in force.
    log.clear();
    start(1998, 11, 17, 9, 0);
    walkSeconds(0);
    EXPECT_EQ(log, (std::vector<Applied>{{"Tue 09:00", 0}}));
}

TEST_F(SchedulerWalk, BeforeTheFirstSlotOfTheDayNothingIsApplied) {
    setSlots({"06:00", "08:00", "10:00", "12:00", "14:00", "16:00"});
    start(1998, 11, 16, 3, 0);
    walkMinutes(3 * 60 + 1);
    EXPECT_EQ(log, (std::vector<Applied>{{"Mon 06:00", 0}}));
}

TEST_F(SchedulerWalk, MidnightAppliesAZeroOClockSlotOrWaitsForTheFirstSlot) {
    start(1998, 11, 16, 23, 58); // default slots: 0:00 .. 20:00
    walkMinutes(3);
    EXPECT_EQ(log, (std::vector<Applied>{{"Mon 23:58", 5}, {"Tue 00:00", 0}}));
    EXPECT_EQ(clock.time.hour, 0);

    log.clear();
    setSlots({"06:00", "08:00", "10:00", "12:00", "14:00", "20:00"});
    start(1998, 11, 16, 23, 58);
    // With the first slot at 6:00, midnight applies nothing and slot 5 stays until Tuesday 6:00.
    // 6*60+3 minutes from 23:58 ends the walk at 6:01.
    walkMinutes(6 * 60 + 3); // to Tuesday 6:01
    EXPECT_EQ(log, (std::vector<Applied>{{"Mon 23:58", 5}, {"Tue 06:00", 0}}));
}

TEST_F(SchedulerWalk, ReArmingReappliesTheSlotInForceWithItsNewPosition) {
    start(1998, 11, 16, 9, 15);
    walkSeconds(5);
    ASSERT_EQ(log.size(), 1u);

    // A changed field alone does nothing until the scheduler is re-armed.
    m.wall.WC[2].WCPos = WallPosTile;
    walkSeconds(5);
    EXPECT_EQ(log.size(), 1u);

    // After re-arming, the same slot at the same minute is applied a second time, now carrying
    // WallPosTile.
    RearmScheduler(m.run);
    walkSeconds(5);
    EXPECT_EQ(log, (std::vector<Applied>{{"Mon 09:15", 2, WallPosCenter},
                                         {"Mon 09:15", 2, WallPosTile}}));
}

// The real applier leaves the desktop alone for an empty or vanished file, and the
// slot still counts as applied: the next minute does not try it again.
TEST(SchedulerApplies, EmptyOrVanishedSlotFileStillCountsAsApplied) {
    const std::string vanished =
        (std::filesystem::temp_directory_path() / "zebrine-no-such-picture.bmp").string();
    // An empty file name, and a path in the temporary folder that does not exist.
    for (const std::string& file : {std::string(), vanished}) {
        SCOPED_TRACE(file);
        test::RecordingDesktop desktop;
        test::RecordingCursor cursor;
        ManualClock clock;
        ScopedHost scoped({.clock = &clock, .desktop = &desktop, .cursor = &cursor});

        Model& m = model();
        ClearWallSettings(m.wall);
        m.wall.WMode = WallModeChange;
        m.wall.WC[2].WCFileName = file;
        int handedOver = 0;
        ChangeScheduler scheduler(m, [&](const Wallpaper& w) {
            ++handedOver;
            ApplyWallpaper(w);
        });

        clock.set(1998, 11, 16, 9, 15);
        RearmScheduler(m.run);
        // Two minutes of ticks, sampling before each tick and advancing after it, so both the 9:15
        // start and the following minute are seen.
        for (int s = 0; s < 120; ++s) {
            m.run.ClockNow = ClockStampOf(clock.now());
            scheduler.tick();
            clock.advanceSeconds(1);
        }
        EXPECT_EQ(handedOver, 1);
        EXPECT_TRUE(desktop.calls.empty());
        // The slot is recorded as applied even though the desktop fake received no call.
        EXPECT_EQ(m.run.LastAppliedSlot, 2);
    }
}
