// Sunrise and sunset as the change schedule reckons them, held against libnova, an
// independent implementation, over places from the equator to the polar circle;
// the place from the time zone's own record; and the schedule over a whole year.
#include "engine/SunTimes.h"

#include "engine/ChangeScheduler.h"
#include "engine/ClockText.h"
#include "fakes/Fakes.h"
#include "platform/SystemClock.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <libnova/solar.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zeb {
namespace {

// The zone's rules for a scope, as the program reads them through the C library.
class Zone {
  public:
    explicit Zone(const char* name) : m_env(std::in_place, "TZ", name) { tzset(); }
    ~Zone() {
        m_env.reset();
        tzset();
    }

  private:
    std::optional<test::ScopedEnv> m_env;
};

// libnova's event on the local date: it reckons by days of universal time, so the
// days around are asked too and the one that falls on the local date is taken.
struct OracleDay {
    bool polar = false; // the sun neither rises nor sets that day
    std::optional<double> rise;
    std::optional<double> set; // seconds since the epoch
};

bool OnLocalDate(double seconds, int year, int month, int day) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts.tm_year + 1900 == year && parts.tm_mon + 1 == month && parts.tm_mday == day;
}

OracleDay Oracle(int year, int month, int day, const GeoPlace& place) {
    std::tm noon{};
    noon.tm_year = year - 1900;
    noon.tm_mon = month - 1;
    noon.tm_mday = day;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const double noonJd = double(mktime(&noon)) / 86400.0 + 2440587.5;
    ln_lnlat_posn observer{place.longitude, place.latitude};
    OracleDay result;
    for (int shift = -1; shift <= 1; ++shift) {
        ln_rst_time rst{};
        if (ln_get_solar_rst(noonJd + shift, &observer, &rst) != 0) {
            if (shift == 0)
                result.polar = true;
            continue;
        }
        for (auto [jd, out] :
             {std::pair{rst.rise, &result.rise}, std::pair{rst.set, &result.set}}) {
            const double seconds = (jd - 2440587.5) * 86400.0;
            if (OnLocalDate(seconds, year, month, day))
                *out = seconds;
        }
    }
    return result;
}

int LocalMinute(double seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts.tm_hour * 60 + parts.tm_min + (parts.tm_sec >= 30 ? 1 : 0);
}

struct Place {
    const char* name;
    const char* zone;
    GeoPlace where;
};

const Place kPlaces[] = {
    {"Tokyo", "Asia/Tokyo", {35.6895, 139.6917}},
    {"Sapporo", "Asia/Tokyo", {43.0621, 141.3544}},
    {"Naha", "Asia/Tokyo", {26.2124, 127.6809}},
    {"Reykjavik", "Atlantic/Reykjavik", {64.1466, -21.9426}},
    {"Tromso", "Europe/Oslo", {69.6492, 18.9553}},
    {"Quito", "America/Guayaquil", {-0.1807, -78.4678}},
    {"Sydney", "Australia/Sydney", {-33.8688, 151.2093}},
    // Fourteen hours ahead of UTC on the date line: the local day begins before
    // the UTC day does.
    {"Kiritimati", "Pacific/Kiritimati", {1.8721, -157.4278}},
    {"Apia", "Pacific/Apia", {-13.8333, -171.7500}},
    {"New York", "America/New_York", {40.7128, -74.0060}},
    {"Berlin", "Europe/Berlin", {52.5200, 13.4050}},
};

struct Date {
    int year, month, day;
};

// Both solstices, both equinoxes, and the days summer time begins and ends in the
// northern zones (New York, Berlin) and in Sydney.
const Date kDates[] = {
    {2026, 3, 20}, {2026, 6, 21}, {2026, 9, 23},  {2026, 12, 21}, {2026, 3, 8},
    {2026, 11, 1}, {2026, 3, 29}, {2026, 10, 25}, {2026, 4, 5},   {2026, 10, 4},
};

TEST(SunTimes, AgreeWithLibnovaAcrossPlacesAndSeasons) {
    int compared = 0;
    for (const Place& p : kPlaces) {
        const Zone zone(p.zone);
        for (const Date& d : kDates) {
            SCOPED_TRACE(std::string(p.name) + " " + std::to_string(d.year) + "-" +
                         std::to_string(d.month) + "-" + std::to_string(d.day));
            const SunDay ours = SunTimesOn(d.year, d.month, d.day, p.where);
            const OracleDay theirs = Oracle(d.year, d.month, d.day, p.where);
            if (theirs.polar) {
                EXPECT_FALSE(ours.rise);
                EXPECT_FALSE(ours.set);
                continue;
            }
            // Within the polar circles a minute of the sun's height is many minutes
            // of time: there only the presence of the events is compared.
            const bool close = std::fabs(p.where.latitude) <= 60;
            for (auto [mine, other] :
                 {std::pair{ours.rise, theirs.rise}, std::pair{ours.set, theirs.set}}) {
                ASSERT_EQ(bool(mine), bool(other));
                if (mine && close) {
                    EXPECT_NEAR(*mine, LocalMinute(*other), 3);
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 100);
}

TEST(SunTimes, PolarDayAndNightHaveNoEvents) {
    const Zone zone("Europe/Oslo");
    const GeoPlace tromso{69.6492, 18.9553};
    const SunDay midwinter = SunTimesOn(2026, 12, 21, tromso);
    const SunDay midsummer = SunTimesOn(2026, 6, 21, tromso);
    EXPECT_FALSE(midwinter.rise || midwinter.set);
    EXPECT_FALSE(midsummer.rise || midsummer.set);
    // Spring: both again, the sun up longer each day.
    const SunDay spring = SunTimesOn(2026, 3, 20, tromso);
    ASSERT_TRUE(spring.rise && spring.set);
    EXPECT_LT(*spring.rise, *spring.set);
}

TEST(SunTimes, TokyoSunsetMovesByHoursThroughTheYear) {
    const Zone zone("Asia/Tokyo");
    const GeoPlace tokyo{35.6895, 139.6917};
    const SunDay december = SunTimesOn(2026, 12, 5, tokyo);
    const SunDay june = SunTimesOn(2026, 6, 27, tokyo);
    // What the almanacs print for Tokyo: 16:28 and 19:01.
    EXPECT_NEAR(*december.set, 16 * 60 + 28, 1);
    EXPECT_NEAR(*june.set, 19 * 60 + 1, 1);
}

TEST(SunTimes, CalendarKeepsEachDatesTimes) {
    const Zone zone("Asia/Tokyo");
    SunCalendar calendar;
    const GeoPlace tokyo{35.6895, 139.6917};
    const SunDay first = calendar.on(2026, 6, 21, tokyo);
    const SunDay again = calendar.on(2026, 6, 21, tokyo);
    EXPECT_EQ(first.rise, again.rise);
    EXPECT_EQ(first.set, again.set);
    EXPECT_NE(calendar.on(2026, 12, 21, tokyo).set, first.set);
}

TEST(SunTimes, DegreesReadTheSameInEveryLocale) {
    struct Case {
        const char* text;
        double limit;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"35.65", 90, 35.65},        {"+35.65", 90, 35.65},      {"-33.87", 90, -33.87},
        {" 139.74 ", 180, 139.74},   {"90", 90, 90.0},           {"-180", 180, -180.0},
        {"90.01", 90, std::nullopt}, {"181", 180, std::nullopt}, {"35,65", 90, std::nullopt},
        {"", 90, std::nullopt},      {"abc", 90, std::nullopt},  {"1e1", 90, std::nullopt},
        {"nan", 90, std::nullopt},   {"-", 90, std::nullopt},    {"1.2.3", 90, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadDegrees(c.text, c.limit), c.value) << c.text;
    // A comma locale does not change what is read or written.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(DegreesText(35.65), "35.65");
    EXPECT_EQ(ReadDegrees("35.65", 90), 35.65);
    if (old)
        std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(DegreesText(-0.5), "-0.5");
}

TEST(SunTimes, ZoneCoordinatesFromTzdata) {
    struct Case {
        const char* text;
        std::optional<std::pair<double, double>> place;
    };
    const Case cases[] = {
        {"+353916+1394441", std::pair{35 + 39 / 60.0 + 16 / 3600.0, 139 + 44 / 60.0 + 41 / 3600.0}},
        {"-3352+15113", std::pair{-(33 + 52 / 60.0), 151 + 13 / 60.0}},
        {"+6409-02151", std::pair{64 + 9 / 60.0, -(21 + 51 / 60.0)}},
        {"+3539+139", std::nullopt},
        {"353916+1394441", std::nullopt},
        {"+3560+13944", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<GeoPlace> got = ParseZoneCoordinates(c.text);
        ASSERT_EQ(bool(got), bool(c.place)) << c.text;
        if (got) {
            EXPECT_NEAR(got->latitude, c.place->first, 1e-9) << c.text;
            EXPECT_NEAR(got->longitude, c.place->second, 1e-9) << c.text;
        }
    }

    // zone.tab first, then zone1970.tab; a zone in neither has no place.
    const auto dir = std::filesystem::temp_directory_path() / "zeb-sun-zones";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "zone.tab") << "# comment\nJP\t+3539+13944\tAsia/Tokyo\n";
    std::ofstream(dir / "zone1970.tab")
        << "JP\t+0000+00000\tAsia/Tokyo\nAQ\t-7750+16636\tAntarctica/McMurdo\tRoss Island\n";
    EXPECT_NEAR(ZoneCoordinates("Asia/Tokyo", dir.string())->latitude, 35.65, 0.01);
    EXPECT_NEAR(ZoneCoordinates("Antarctica/McMurdo", dir.string())->latitude, -77.8333, 1e-3);
    EXPECT_FALSE(ZoneCoordinates("Etc/UTC", dir.string()));
    std::filesystem::remove_all(dir);

    // The host's own tzdata.
    const auto tokyo = ZoneCoordinates("Asia/Tokyo");
    ASSERT_TRUE(tokyo);
    EXPECT_NEAR(tokyo->latitude, 35.65, 0.005);
    EXPECT_NEAR(tokyo->longitude, 139.74, 0.005);
    EXPECT_FALSE(ZoneCoordinates("Etc/UTC"));

    const test::ScopedEnv tz("TZ", ":Asia/Tokyo");
    EXPECT_EQ(LocalZoneName(), "Asia/Tokyo");
}

// The scheduler as the program runs it, a tick each minute of local time by the
// zone's rules, over a year in which the sun slots pass the clock slots around them.
class SunYear : public ::testing::Test {
  protected:
    SunYear() : m_zone("Europe/Berlin") {
        ClearWallSettings(m.wall);
        m.app.SunLat = "52.52";
        m.app.SunLon = "13.405";
        const int hours[] = {6, 0, 12, 0, 20, 22};
        const uint8_t sun[] = {SunBaseClock, SunBaseRise,  SunBaseClock,
                               SunBaseSet,   SunBaseClock, SunBaseClock};
        for (int i = 0; i < ChangeSlotCount; ++i) {
            ChangeSlot& s = m.wall.WC[i];
            s.WCFileName = "/pictures/slot" + std::to_string(i) + ".jpg";
            s.WCHour = uint8_t(hours[i]);
            s.WCMin = 0;
            s.WCSun = sun[i];
        }
    }

    static std::time_t At(int year, int month, int day, int hour, int minute) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_isdst = -1;
        return mktime(&t);
    }

    int tickAt(std::time_t t) {
        m.run.ClockNow = ClockStampOf(LocalTimeAt(t));
        return scheduler.tick();
    }

    Zone m_zone;
    Model m;
    ChangeScheduler scheduler{m, [](const Wallpaper&) {}};
};

TEST_F(SunYear, EachSlotFiresAtItsTimeEveryDayInTimeOrder) {
    const GeoPlace berlin{52.52, 13.405};
    const std::time_t begin = At(2026, 1, 1, 0, 0);
    const std::time_t end = At(2027, 1, 1, 0, 0);
    RearmScheduler(m.run);
    std::map<std::string, std::vector<std::pair<int, int>>> fired; // date -> (minute, slot)
    for (std::time_t t = begin; t < end; t += 60) {
        const int slot = tickAt(t);
        if (slot < 0)
            continue;
        const LocalTime l = LocalTimeAt(t);
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", l.year, l.month, l.day);
        fired[date].push_back({l.hour * 60 + l.minute, slot});
    }
    int days = 0;
    for (std::time_t t = begin + 12 * 3600; t < end; t += 86400) {
        const LocalTime l = LocalTimeAt(t);
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", l.year, l.month, l.day);
        const SunDay sun = SunTimesOn(l.year, l.month, l.day, berlin);
        std::vector<std::pair<int, int>> expected = {{6 * 60, 0},   {*sun.rise, 1}, {12 * 60, 2},
                                                     {*sun.set, 3}, {20 * 60, 4},   {22 * 60, 5}};
        std::sort(expected.begin(), expected.end());
        // Two slots on one minute: only the higher shows.
        for (size_t i = 0; i + 1 < expected.size();)
            if (expected[i].first == expected[i + 1].first)
                expected.erase(expected.begin() + i);
            else
                ++i;
        EXPECT_EQ(fired[date], expected) << date;
        ++days;
    }
    EXPECT_EQ(days, 365);
}

TEST_F(SunYear, TheSlotInForceAfterAJumpIsTheLatestDue) {
    struct Case {
        Date date;
        int hour, minute;
        int slot;
    };
    // Berlin: sunrise 4:43 and sunset 21:33 at midsummer, 8:15 and 15:54 at midwinter.
    const Case cases[] = {
        {{2026, 6, 21}, 5, 0, 1},   {{2026, 6, 21}, 6, 30, 0},  {{2026, 6, 21}, 21, 0, 4},
        {{2026, 6, 21}, 21, 40, 3}, {{2026, 6, 21}, 22, 0, 5},  {{2026, 12, 21}, 7, 0, 0},
        {{2026, 12, 21}, 9, 0, 1},  {{2026, 12, 21}, 17, 0, 3}, {{2026, 12, 21}, 20, 30, 4},
        {{2026, 12, 21}, 3, 0, -1},
    };
    for (const Case& c : cases) {
        // A resume re-arms; a jump by the clock alone is a new minute.
        RearmScheduler(m.run);
        const std::time_t t = At(c.date.year, c.date.month, c.date.day, c.hour, c.minute);
        EXPECT_EQ(tickAt(t), c.slot)
            << c.date.month << "/" << c.date.day << " " << c.hour << ":" << c.minute;
    }
    // Without a re-arm: an hour on in the same evening, the new minute arms it.
    RearmScheduler(m.run);
    EXPECT_EQ(tickAt(At(2026, 6, 21, 21, 0)), 4);
    EXPECT_EQ(tickAt(At(2026, 6, 21, 21, 35)), 3);
    EXPECT_EQ(tickAt(At(2026, 6, 21, 21, 36)), -1);
}

TEST_F(SunYear, WithoutAPlaceOrAnEventOnlyTheClockSlotsFire) {
    m.app.SunLat.clear();
    RearmScheduler(m.run);
    EXPECT_EQ(tickAt(At(2026, 6, 21, 21, 50)), 4); // the sunset slot is never due
    // Polar night in Tromsø: no sunrise, so the morning keeps the clock slot.
    m.app.SunLat = "69.6492";
    m.app.SunLon = "18.9553";
    RearmScheduler(m.run);
    EXPECT_EQ(tickAt(At(2026, 12, 21, 11, 0)), 0);
}

} // namespace
} // namespace zeb
