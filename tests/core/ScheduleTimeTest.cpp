// The change-mode schedule against the wall clock over days, and when the clock
// jumps: a suspend, a clock set back and forward by hand, summer time starting and
// ending. Time is read the way the program reads it (the host's local-time rules
// over a real-time clock) in a zone with summer time.
#include "engine/ChangeScheduler.h"
#include "engine/ClockText.h"
#include "fakes/Fakes.h"
#include "platform/SystemClock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zeb {
namespace {

using namespace std::chrono_literals;

constexpr long long Second = 1000;
constexpr long long Minute = 60 * Second;
constexpr long long Hour = 60 * Minute;
constexpr long long Day = 24 * Hour;

// A real-time clock the test moves, read through the program's own conversion.
class ZoneClock : public Clock {
  public:
    LocalTime now() override { return LocalTimeAt(ms / 1000, static_cast<int>(ms % 1000)); }
    long long ms = 0; // since the epoch
};

// Milliseconds since the epoch of a local time in the zone in force.
long long At(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return static_cast<long long>(mktime(&t)) * 1000;
}

// "Sun 03:00 +02": what the clock showed, with its offset from UTC.
std::string Shown(long long ms) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const std::time_t s = ms / 1000;
    std::tm t{};
    localtime_r(&s, &t);
    char text[32];
    std::snprintf(text, sizeof text, "%s %02d:%02d %+03ld", days[t.tm_wday], t.tm_hour, t.tm_min,
                  t.tm_gmtoff / 3600);
    return text;
}

struct Applied {
    std::string shown;
    int slot = -1;
    bool operator==(const Applied&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Applied& a) {
    return os << a.shown << " slot " << a.slot;
}

struct SlotTime {
    uint8_t day; // DayCode
    int hour;
    int minute;
};

class ScheduleTime : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin"))
            GTEST_SKIP() << "needs the time zone data (tzdata)";
        m_zone.emplace("TZ", "Europe/Berlin");
        tzset();
        model() = Model{};
        ClearWallSettings(model().wall);
        m_host.emplace(Host{.clock = &m_clock});
    }
    void TearDown() override {
        m_host.reset();
        m_zone.reset();
        tzset();
        model() = Model{};
    }

    void setSlots(const std::vector<SlotTime>& slots) {
        for (size_t i = 0; i < slots.size(); ++i) {
            ChangeSlot& s = model().wall.WC[i];
            s.WCFileName = "/pictures/slot" + std::to_string(i) + ".jpg";
            s.WCDay = slots[i].day;
            s.WCHour = static_cast<uint8_t>(slots[i].hour);
            s.WCMin = static_cast<uint8_t>(slots[i].minute);
        }
    }

    // What the mode switch into change mode does; the first scheduler tick follows
    // 300 ms later, as timWall's first timeout.
    void enterChangeMode(long long at) {
        m_offset = at - m_mono;
        RearmScheduler();
        m_nextTick = m_mono + 300;
    }

    // The two timers run on a steady clock (as Qt's do): timClock every 100 ms
    // samples the wall clock, timWall every 300 ms ticks 50 ms after a sample.
    void runFor(long long duration) {
        const long long end = m_mono + duration;
        while (m_nextTick <= end) {
            m_clock.ms = m_nextTick - 50 + m_offset;
            SampleClockNow();
            const int slot = m_scheduler.tick();
            if (slot >= 0) {
                EXPECT_EQ(m_paths.back(), model().wall.WC[slot].WCFileName);
                log.push_back({Shown(m_clock.ms), slot});
                appliedAt.push_back(m_clock.ms);
            }
            m_nextTick += 300;
        }
        m_mono = end;
    }
    void runUntil(long long wall) { runFor(wall - now()); }

    // The wall clock moves; the timers keep their pace (a resume, a clock set).
    void jump(long long by) { m_offset += by; }
    long long now() const { return m_mono + m_offset; }

    std::vector<Applied> log;
    std::vector<long long> appliedAt;

  private:
    ZoneClock m_clock;
    std::optional<test::ScopedEnv> m_zone;
    std::optional<ScopedHost> m_host;
    long long m_mono = 0;
    long long m_offset = 0;
    long long m_nextTick = 0;
    std::vector<std::string> m_paths;
    ChangeScheduler m_scheduler{model(), [this](const Wallpaper& w) { m_paths.push_back(w.file); }};
};

TEST_F(ScheduleTime, HostClockGivesLocalTimeAcrossSummerTime) {
    struct Case {
        const char* utc;
        const char* local;
    };
    const Case cases[] = {
        {"2026-03-29 00:59:59", "2026/03/29 (Sun) 01:59:59"},
        {"2026-03-29 01:00:00", "2026/03/29 (Sun) 03:00:00"},
        {"2026-10-25 00:59:59", "2026/10/25 (Sun) 02:59:59"},
        {"2026-10-25 01:00:00", "2026/10/25 (Sun) 02:00:00"},
        {"2026-10-25 01:59:59", "2026/10/25 (Sun) 02:59:59"},
        {"2026-10-25 02:00:00", "2026/10/25 (Sun) 03:00:00"},
        {"2026-12-31 23:00:00", "2027/01/01 (Fri) 00:00:00"},
    };
    for (const Case& c : cases) {
        std::tm t{};
        strptime(c.utc, "%Y-%m-%d %H:%M:%S", &t);
        EXPECT_EQ(ClockText(ClockStampOf(LocalTimeAt(timegm(&t)))), c.local) << c.utc;
    }
    EXPECT_TRUE(IsRepeatedLocalTime(2026, 10, 25, 2, 0, 0));
    EXPECT_TRUE(IsRepeatedLocalTime(2026, 10, 25, 2, 59, 59));
    EXPECT_FALSE(IsRepeatedLocalTime(2026, 10, 25, 3, 0, 0));
    EXPECT_FALSE(IsRepeatedLocalTime(2026, 10, 25, 1, 59, 59));
    EXPECT_FALSE(IsRepeatedLocalTime(2026, 3, 29, 2, 30, 0)); // never shown at all
    EXPECT_FALSE(IsRepeatedLocalTime(2026, 6, 7, 2, 30, 0));
}

// Six slots on different days and times, sorted by time of day as the change-time
// dialog keeps them.
const std::vector<SlotTime> WeekSlots = {
    {DayEvery, 7, 0}, {2, 8, 30}, {4, 12, 15}, {DayEvery, 18, 0}, {6, 21, 45}, {7, 23, 59},
};

TEST_F(ScheduleTime, AWeekAppliesEverySlotWhenDueAndNothingElse) {
    setSlots(WeekSlots);
    const long long start = At(2026, 6, 7, 0, 0); // a Sunday
    enterChangeMode(start);
    runFor(7 * Day);

    // Every (day, slot) that comes due in the week, in order of time.
    std::vector<std::pair<long long, int>> due;
    for (int d = 0; d < 7; ++d) {
        for (int i = 0; i < ChangeSlotCount; ++i) {
            const SlotTime& s = WeekSlots[i];
            if (s.day == DayEvery || s.day == d + 1)
                due.push_back({At(2026, 6, 7 + d, s.hour, s.minute), i});
        }
    }
    std::sort(due.begin(), due.end());

    int missed = 0;
    int late = 0;
    for (size_t n = 0; n < due.size(); ++n) {
        if (n >= appliedAt.size() || log[n].slot != due[n].second) {
            ++missed;
            continue;
        }
        const long long delay = appliedAt[n] - due[n].first;
        late += delay < 0 || delay > 400;
    }
    const int extra = static_cast<int>(log.size()) - static_cast<int>(due.size());
    EXPECT_EQ(due.size(), 18u);
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(late, 0) << "each slot is applied within 400 ms of its time";
}

TEST_F(ScheduleTime, ResumeAfterThreeHoursAppliesTheLatestDueSlotOnce) {
    setSlots(WeekSlots);
    enterChangeMode(At(2026, 6, 8, 5, 0)); // Monday, before the first slot
    runUntil(At(2026, 6, 8, 6, 0));
    jump(3 * Hour); // asleep through 7:00 and 8:30
    runFor(10 * Second);
    EXPECT_LE(appliedAt.back() - At(2026, 6, 8, 9, 0), 400);
    runUntil(At(2026, 6, 8, 16, 30));
    jump(3 * Hour); // asleep through 18:00
    runUntil(At(2026, 6, 9, 7, 1));
    EXPECT_EQ(log, (std::vector<Applied>{
                       {"Mon 09:00 +02", 1}, {"Mon 19:30 +02", 3}, {"Tue 07:00 +02", 0}}));
}

TEST_F(ScheduleTime, ClockSetBackADayAndForwardAgainShowsEachDaysSlot) {
    setSlots(WeekSlots);
    enterChangeMode(At(2026, 6, 10, 11, 0)); // Wednesday
    runUntil(At(2026, 6, 10, 13, 0));
    jump(-Day); // to Tuesday 13:00: Tuesday has no 12:15 slot
    runFor(5 * Minute);
    jump(Day); // back to Wednesday 13:05
    runUntil(At(2026, 6, 10, 18, 1));
    EXPECT_EQ(log, (std::vector<Applied>{{"Wed 11:00 +02", 0},
                                         {"Wed 12:15 +02", 2},
                                         {"Tue 13:00 +02", 0},
                                         {"Wed 13:05 +02", 2},
                                         {"Wed 18:00 +02", 3}}));
}

// Slots around the hour that summer time skips in March and repeats in October.
const std::vector<SlotTime> NightSlots = {
    {DayEvery, 1, 0},  {DayEvery, 2, 30}, {DayEvery, 3, 30},
    {DayEvery, 12, 0}, {DayEvery, 18, 0}, {DayEvery, 22, 0},
};

TEST_F(ScheduleTime, SummerTimeStartingAppliesTheSkippedSlotOnceWhenItsHourIsPassed) {
    setSlots(NightSlots);
    enterChangeMode(At(2026, 3, 28, 20, 0));
    runUntil(At(2026, 3, 29, 6, 0));
    EXPECT_EQ(log, (std::vector<Applied>{{"Sat 20:00 +01", 4},
                                         {"Sat 22:00 +01", 5},
                                         {"Sun 01:00 +01", 0},
                                         {"Sun 03:00 +02", 1}, // 2:30 never shows
                                         {"Sun 03:30 +02", 2}}));
}

TEST_F(ScheduleTime, SummerTimeEndingAppliesEachSlotOfTheRepeatedHourOnce) {
    setSlots(NightSlots);
    enterChangeMode(At(2026, 10, 24, 20, 0));
    runUntil(At(2026, 10, 25, 6, 0));
    EXPECT_EQ(log, (std::vector<Applied>{{"Sat 20:00 +02", 4},
                                         {"Sat 22:00 +02", 5},
                                         {"Sun 01:00 +02", 0},
                                         {"Sun 02:30 +02", 1},
                                         {"Sun 03:30 +01", 2}}));

    // Entering change mode during the repeated hour applies what is due, as always.
    log.clear();
    std::tm utc{};
    strptime("2026-10-25 01:10:00", "%Y-%m-%d %H:%M:%S", &utc);
    enterChangeMode(timegm(&utc) * 1000LL); // 02:10 the second time
    runFor(Second);
    EXPECT_EQ(log, (std::vector<Applied>{{"Sun 02:10 +01", 0}}));
}

} // namespace
} // namespace zeb
