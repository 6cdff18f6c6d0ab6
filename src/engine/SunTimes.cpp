/*
 * Computes the local sunrise and sunset minutes for a date and place, parses and formats
 * coordinates, and finds a place from the machine's time zone. SunTimesOn starts from the date's
 * local noon, SolveEvent refines each event from the solar position that SolarAt and HourAngleAt
 * give, and LocalMinuteOn keeps a result only when it falls on the date asked for. StoredPlace
 * parses the saved latitude and longitude, and SunCalendar memoises SunTimesOn by date and place.
 * LocalZoneName and ZoneCoordinates turn the zone name into coordinates through tab-separated zone
 * tables.
 */
#include "engine/SunTimes.h"

#include "platform/Services.h"
#include "platform/SystemClock.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zeb {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSecondsPerDegree = 240; // the earth turns 1 degree in 4 minutes
constexpr double kHorizonZenith = 90.833; // refraction plus the sun's radius

double Rad(double deg) {
    return deg * kPi / 180;
}
double Deg(double rad) {
    return rad * 180 / kPi;
}

struct SolarState {
    double declination;    // degrees
    double equationOfTime; // minutes
};

// NOAA's solar equations (after Meeus) at a moment of universal time.
SolarState SolarAt(double unixSeconds) {
    // jd counts days and t counts centuries of 36525 days from the reference day 2451545.0, which
    // is the variable every polynomial below uses.
    const double jd = unixSeconds / 86400.0 + 2440587.5;
    const double t = (jd - 2451545.0) / 36525.0;
    // fmod keeps the sign, so l0 is negative for moments well before the reference day; it is only
    // used inside sines, which accept that.
    const double l0 = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
    const double m = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double c = std::sin(Rad(m)) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                     std::sin(Rad(2 * m)) * (0.019993 - 0.000101 * t) +
                     std::sin(Rad(3 * m)) * 0.000289;
    const double omega = 125.04 - 1934.136 * t;
    const double apparent = l0 + c - 0.00569 - 0.00478 * std::sin(Rad(omega));
    const double eps0 =
        23 + (26 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60) / 60;
    const double eps = eps0 + 0.00256 * std::cos(Rad(omega));
    const double declination = Deg(std::asin(std::sin(Rad(eps)) * std::sin(Rad(apparent))));
    const double y = std::pow(std::tan(Rad(eps / 2)), 2);
    const double eot = y * std::sin(2 * Rad(l0)) - 2 * e * std::sin(Rad(m)) +
                       4 * e * y * std::sin(Rad(m)) * std::cos(2 * Rad(l0)) -
                       0.5 * y * y * std::sin(4 * Rad(l0)) - 1.25 * e * e * std::sin(2 * Rad(m));
    // eot comes out in radians; Deg turns it into degrees, and the factor 4 (minutes per degree of
    // rotation) turns those into minutes.
    return {declination, 4 * Deg(eot)};
}

// The sun's hour angle at a moment, in degrees from -180 to 180 (0 at its transit).
double HourAngleAt(double unixSeconds, double longitude, double equationOfTime) {
    const double utcMinutes = std::fmod(unixSeconds, 86400.0) / 60.0;
    // Example: at 12:00 UTC (720 minutes) at longitude 0 with eot 0, 720/4 − 180 = 0, which is the
    // transit; at longitude 15 the same moment gives 15 degrees, one hour past the transit.
    double angle = (utcMinutes + 4 * longitude + equationOfTime) / 4 - 180;
    angle = std::fmod(angle, 360.0);
    if (angle > 180)
        angle -= 360;
    if (angle <= -180)
        angle += 360;
    return angle;
}

// The hour angle of the event at a declination; nothing when the sun stays above
// or below the horizon all day.
std::optional<double> EventHourAngle(double latitude, double declination) {
    const double cosAngle =
        std::cos(Rad(kHorizonZenith)) / (std::cos(Rad(latitude)) * std::cos(Rad(declination))) -
        std::tan(Rad(latitude)) * std::tan(Rad(declination));
    // The negated test also rejects NaN, as when a latitude of ±90 makes the cosine zero; above 1
    // the sun never reaches the horizon, and below -1 it never sets.
    if (!(cosAngle >= -1 && cosAngle <= 1))
        return std::nullopt;
    return Deg(std::acos(cosAngle));
}

// The event nearest the local noon given, each step solved at the time the
// previous one found, since the sun's place changes over the day.
std::optional<double> SolveEvent(double localNoon, const GeoPlace& place, int sign) {
    double t = localNoon;
    // sign −1 solves for the rise before the transit and +1 for the set after it. The loop stops
    // once a step moves the estimate by less than a second; otherwise the sixth estimate is
    // returned.
    for (int step = 0; step < 6; ++step) {
        const SolarState sun = SolarAt(t);
        const std::optional<double> angle = EventHourAngle(place.latitude, sun.declination);
        if (!angle)
            return std::nullopt;
        // Stepping back by the hour angle at 240 seconds a degree finds the transit: an hour angle
        // of 15 degrees puts it 3600 seconds earlier.
        const double transit =
            t - HourAngleAt(t, place.longitude, sun.equationOfTime) * kSecondsPerDegree;
        const double next = transit + sign * *angle * kSecondsPerDegree;
        const bool settled = std::fabs(next - t) < 1;
        t = next;
        if (settled)
            break;
    }
    return t;
}

// The local minute of a moment rounded to the nearest minute, when it falls on the
// date asked for.
std::optional<int> LocalMinuteOn(double moment, int year, int month, int day) {
    // Adding 30 seconds before flooring rounds to the nearest minute: 30 seconds into a minute
    // rounds up, and 29 seconds rounds down.
    const std::time_t rounded = static_cast<std::time_t>(std::floor((moment + 30) / 60) * 60);
    std::tm parts{};
    localtime_r(&rounded, &parts);
    if (parts.tm_year + 1900 != year || parts.tm_mon + 1 != month || parts.tm_mday != day)
        return std::nullopt;
    return parts.tm_hour * 60 + parts.tm_min;
}

} // namespace

SunDay SunTimesOn(int year, int month, int day, const GeoPlace& place) {
    std::tm noon{};
    noon.tm_year = year - 1900;
    noon.tm_mon = month - 1;
    noon.tm_mday = day;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    // With tm_isdst set to -1, mktime decides whether summer time applies. mktime also normalises
    // a day such as 32, but LocalMinuteOn then never matches it, so both events stay empty.
    const std::time_t localNoon = mktime(&noon);
    SunDay result;
    if (localNoon == static_cast<std::time_t>(-1))
        return result;
    // Near the polar circles the event of a neighbouring day's noon may be the one
    // that falls on this date (Reykjavík's midsummer sunset just after midnight).
    for (int sign : {-1, +1}) {
        std::optional<int>& out = sign < 0 ? result.rise : result.set;
        // Today's noon is tried first, then yesterday's, then tomorrow's; the first event that
        // lands on this date wins, and a date that gets none keeps that event empty.
        for (int shift : {0, -1, +1}) {
            if (auto event = SolveEvent(double(localNoon) + shift * 86400.0, place, sign))
                out = LocalMinuteOn(*event, year, month, day);
            if (out)
                break;
        }
    }
    return result;
}

std::optional<double> ReadDegrees(const std::string& text, double limit) {
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos)
        return std::nullopt;
    std::string plain = text.substr(begin, end - begin + 1);
    if (!plain.empty() && plain[0] == '+')
        plain.erase(0, 1);
    // Only plain decimals: no exponent, no "inf" or "nan".
    if (plain.empty() || plain.find_first_not_of("-.0123456789") != std::string::npos)
        return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // from_chars must consume every character, so "1.2.3" or "--5" fail even though the character
    // filter let them through.
    if (ec != std::errc() || ptr != plain.data() + plain.size())
        return std::nullopt;
    // The bounds are inclusive, so 90 and -180 are accepted.
    if (!(value >= -limit && value <= limit))
        return std::nullopt;
    return value;
}

std::string DegreesText(double value) {
    char buf[32];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

std::optional<GeoPlace> StoredPlace(const AppOptions& app) {
    const std::optional<double> lat = ReadDegrees(app.SunLat, 90);
    const std::optional<double> lon = ReadDegrees(app.SunLon, 180);
    // A blank or malformed field gives no place, and sun-based slots then have no time.
    if (!lat || !lon)
        return std::nullopt;
    return GeoPlace{*lat, *lon};
}

std::optional<SunDay> SunToday(const AppOptions& app) {
    const std::optional<GeoPlace> place = StoredPlace(app);
    if (!place)
        return std::nullopt;
    return SunTodayAt(*place);
}

SunDay SunTodayAt(const GeoPlace& place) {
    const LocalTime now = host().clock ? host().clock->now() : SystemClock().now();
    return SunTimesOn(now.year, now.month, now.day, place);
}

std::optional<int> SunMinuteOf(const SunDay& day, uint8_t base) {
    if (base == SunBaseRise)
        return day.rise;
    if (base == SunBaseSet)
        return day.set;
    return std::nullopt;
}

SunDay SunCalendar::on(int year, int month, int day, const GeoPlace& place) {
    const Key key{year, month, day, place.latitude, place.longitude};
    // The coordinates are part of the key, so a changed place misses the cache; the map holds at
    // most 9 entries, and the tenth new key empties it first.
    if (auto found = m_days.find(key); found != m_days.end())
        return found->second;
    // A scheduler asks for one or two dates at a time; older ones are not needed again.
    if (m_days.size() > 8)
        m_days.clear();
    return m_days[key] = SunTimesOn(year, month, day, place);
}

std::optional<GeoPlace> ParseZoneCoordinates(const std::string& text) {
    // The latitude's sign, 2 degree digits; the longitude's sign, 3 degree digits;
    // each with 2 minute digits and maybe 2 second digits.
    auto part = [](const std::string& s, int degreeDigits) -> std::optional<double> {
        // Example: "+1230-04515" splits into "+1230" and "-04515", giving 12 + 30/60 = 12.5 and
        // −(45 + 15/60) = −45.25. The size check and the digit filter come before stoi, so it
        // never sees short or non-digit text.
        if (s.size() < 1 + size_t(degreeDigits) + 2 || (s[0] != '+' && s[0] != '-'))
            return std::nullopt;
        const std::string digits = s.substr(1);
        if (digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const size_t len = digits.size();
        if (len != size_t(degreeDigits) + 2 && len != size_t(degreeDigits) + 4)
            return std::nullopt;
        const double degrees = std::stoi(digits.substr(0, degreeDigits));
        const double minutes = std::stoi(digits.substr(degreeDigits, 2));
        const double seconds =
            len > size_t(degreeDigits) + 2 ? std::stoi(digits.substr(degreeDigits + 2)) : 0;
        if (minutes >= 60 || seconds >= 60)
            return std::nullopt;
        const double value = degrees + minutes / 60 + seconds / 3600;
        return s[0] == '-' ? -value : value;
    };
    // The search starts after the first character, so the latitude's own sign is not taken as the
    // split.
    const size_t split = text.find_first_of("+-", 1);
    if (split == std::string::npos)
        return std::nullopt;
    const auto lat = part(text.substr(0, split), 2);
    const auto lon = part(text.substr(split), 3);
    if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180)
        return std::nullopt;
    return GeoPlace{*lat, *lon};
}

std::optional<GeoPlace> ZoneCoordinates(const std::string& zone, const std::string& folder) {
    if (zone.empty())
        return std::nullopt;
    // zone.tab is searched before zone1970.tab, and a missing file reads as empty. The first line
    // whose third field equals the zone decides the result, even when its coordinates fail to
    // parse.
    for (const char* name : {"zone.tab", "zone1970.tab"}) {
        std::ifstream file(std::filesystem::path(folder) / name);
        std::string line;
        while (std::getline(file, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream fields(line);
            std::string codes, coordinates, name;
            if (!std::getline(fields, codes, '\t') || !std::getline(fields, coordinates, '\t') ||
                !std::getline(fields, name, '\t'))
                continue;
            // A carriage return is stripped only when it ends the third field, as on a line with
            // CRLF ends and no fourth field.
            if (!name.empty() && name.back() == '\r')
                name.pop_back();
            if (name == zone)
                return ParseZoneCoordinates(coordinates);
        }
    }
    return std::nullopt;
}

std::string LocalZoneName() {
    // A non-empty TZ wins: a leading ':' is dropped, and a path keeps only what follows
    // "zoneinfo/", so ":/usr/share/zoneinfo/Europe/Paris" gives "Europe/Paris".
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        // A file path names the zone by its place under a zoneinfo folder.
        const size_t at = name.find("zoneinfo/");
        if (at != std::string::npos)
            name = name.substr(at + 9);
        return name;
    }
    {
        std::ifstream file("/etc/timezone");
        std::string name;
        if (std::getline(file, name) && !name.empty())
            return name;
    }
    std::error_code ec;
    // The last resort is the /etc/localtime link target; with no link, or no "zoneinfo/" in the
    // target, the name is empty and ZoneCoordinates finds nothing.
    const std::string target = std::filesystem::read_symlink("/etc/localtime", ec).string();
    const size_t at = target.find("zoneinfo/");
    return at == std::string::npos ? std::string() : target.substr(at + 9);
}

} // namespace zeb
