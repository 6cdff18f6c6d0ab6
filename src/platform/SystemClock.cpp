#include "platform/SystemClock.h"

#include <ctime>

namespace zeb {

LocalTime LocalTimeOf(const std::tm& parts) {
    LocalTime t;
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.weekday = parts.tm_wday + 1;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    // A leap second reads as the last second of its minute.
    t.second = parts.tm_sec > 59 ? 59 : parts.tm_sec;
    return t;
}

LocalTime LocalTimeAt(std::time_t seconds, int millisecond) {
    tm parts{};
    localtime_r(&seconds, &parts);
    LocalTime t = LocalTimeOf(parts);
    t.millisecond = millisecond;
    return t;
}

LocalTime SystemClock::now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return LocalTimeAt(ts.tv_sec, static_cast<int>(ts.tv_nsec / 1000000));
}

bool IsRepeatedLocalTime(int year, int month, int day, int hour, int minute, int second) {
    // The same fields read once as summer and once as standard time give two
    // different moments that both show these fields: the time happens twice.
    std::time_t moments[2] = {};
    for (int dst = 0; dst < 2; ++dst) {
        tm parts{};
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        parts.tm_sec = second;
        parts.tm_isdst = dst;
        moments[dst] = mktime(&parts);
        // mktime moves a time that does not exist with that flag to one that does.
        if (moments[dst] == static_cast<std::time_t>(-1) || parts.tm_isdst != dst ||
            parts.tm_hour != hour || parts.tm_min != minute || parts.tm_mday != day)
            return false;
    }
    return moments[0] != moments[1];
}

} // namespace zeb
