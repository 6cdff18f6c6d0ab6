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

LocalTime SystemClock::now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm parts{};
    localtime_r(&ts.tv_sec, &parts);
    LocalTime t = LocalTimeOf(parts);
    t.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
    return t;
}

} // namespace zeb
