#pragma once

#include "platform/Services.h"

#include <ctime>

namespace zeb {

// The host's local time, as the program's clock and scheduler read it.
class SystemClock : public Clock {
  public:
    LocalTime now() override;
};

// The calendar fields of a broken-down time, milliseconds left at 0.
LocalTime LocalTimeOf(const std::tm& parts);

// The local time at a moment of the real-time clock, by the host's time zone rules
// (summer time included).
LocalTime LocalTimeAt(std::time_t seconds, int millisecond = 0);

// True when the local time given happens twice on that day: in the hour the clocks
// are put back at the end of summer time.
bool IsRepeatedLocalTime(int year, int month, int day, int hour, int minute, int second);

} // namespace zeb
