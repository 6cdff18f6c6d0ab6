/*
 * Converts the host clock's LocalTime into the model's ClockStamp, stores a fresh sample in
 * model().run.ClockNow, and formats a stamp as text. When the host has no clock, SampleClockNow
 * leaves the previous sample in place.
 */
#include "engine/ClockText.h"

#include <array>

namespace zeb {

ClockStamp ClockStampOf(const LocalTime& t) {
    ClockStamp s;
    s.Year = static_cast<int16_t>(t.year);
    s.Month = static_cast<int16_t>(t.month);
    s.Day = static_cast<int16_t>(t.day);
    s.Weekday = static_cast<int16_t>(t.weekday);
    s.Hour = static_cast<int16_t>(t.hour);
    s.Minute = static_cast<int16_t>(t.minute);
    s.Second = static_cast<int16_t>(t.second);
    return s;
}

void SampleClockNow() {
    if (Clock* clock = host().clock)
        model().run.ClockNow = ClockStampOf(clock->now());
}

namespace {

// Only 0..9 get a leading zero: 5 gives "05", while 123 and -3 pass through as "123" and "-3".
void AppendTwoDigits(std::string& out, int value) {
    if (value < 10)
        out += '0';
    out += std::to_string(value);
}

} // namespace

std::string ClockText(const ClockStamp& now) {
    static constexpr std::array<const char*, 7> Weekdays{"Sun", "Mon", "Tue", "Wed",
                                                         "Thu", "Fri", "Sat"};
    std::string text = std::to_string(now.Year);
    text += '/';
    AppendTwoDigits(text, now.Month);
    text += '/';
    AppendTwoDigits(text, now.Day);
    text += " (";
    // Weekday 1 is Sunday; any value outside 1..7 leaves the parentheses empty, as in "1998/11/16
    // () 09:05:07".
    if (now.Weekday >= 1 && now.Weekday <= 7)
        text += Weekdays[now.Weekday - 1];
    text += ") ";
    AppendTwoDigits(text, now.Hour);
    text += ':';
    AppendTwoDigits(text, now.Minute);
    text += ':';
    AppendTwoDigits(text, now.Second);
    return text;
}

} // namespace zeb
