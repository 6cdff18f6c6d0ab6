#pragma once

#include "core/Model.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace zeb {

// A place on the earth in decimal degrees: north and east positive.
struct GeoPlace {
    double latitude = 0;
    double longitude = 0;
};

// Sunrise and sunset of one local date, as minutes after local midnight rounded to
// the minute; nothing on a day without that event (polar day or night).
struct SunDay {
    std::optional<int> rise;
    std::optional<int> set;
};

// The upper limb of the sun on the horizon, with the atmosphere's refraction, on
// the local date given, by the host's time zone rules (summer time included).
SunDay SunTimesOn(int year, int month, int day, const GeoPlace& place);

// Decimal degrees as written in zeb.ini: digits, an optional sign and a '.', read
// the same in every locale. Nothing for other text or a value out of its range.
std::optional<double> ReadDegrees(const std::string& text, double limit);
// The shortest text that reads back as the same value, always with '.'.
std::string DegreesText(double value);

// The place stored in the settings, when both numbers are there and valid.
std::optional<GeoPlace> StoredPlace(const AppOptions& app);

// Sunrise and sunset today by the program's clock at the stored place; nothing
// while no place is set.
std::optional<SunDay> SunToday(const AppOptions& app);
SunDay SunTodayAt(const GeoPlace& place);

// Today's event time of a slot that follows the sun; nothing for a clock slot, a
// day without the event or a missing place.
std::optional<int> SunMinuteOf(const SunDay& day, uint8_t base);

// Times are computed once per local date and place and kept; a clock that walks
// through a year keeps only the days it still needs.
class SunCalendar {
  public:
    SunDay on(int year, int month, int day, const GeoPlace& place);

  private:
    using Key = std::tuple<int, int, int, double, double>;
    std::map<Key, SunDay> m_days;
};

// The coordinates tzdata lists for a zone ("Asia/Tokyo"): zone.tab first, then
// zone1970.tab, in the folder given. Nothing for a zone without a place (Etc/UTC).
std::optional<GeoPlace> ZoneCoordinates(const std::string& zone,
                                        const std::string& folder = "/usr/share/zoneinfo");
// "+353916+1394441" or "+3539+13944": degrees, minutes and maybe seconds.
std::optional<GeoPlace> ParseZoneCoordinates(const std::string& text);
// The name of the host's local time zone: TZ, then /etc/timezone, then the target
// of /etc/localtime; empty when none can be told.
std::string LocalZoneName();

} // namespace zeb
