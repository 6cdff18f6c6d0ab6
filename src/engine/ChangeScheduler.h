#pragma once

#include "core/Model.h"
#include "engine/SunTimes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zeb {

// The wallpaper hand-over, replaceable so tests can record what would be applied.
using ApplyFunction = std::function<void(const Wallpaper& wallpaper)>;

// The next scheduler tick applies the slot due now, even the one applied last.
void RearmScheduler(RunState& run);
void RearmScheduler();

// The change-mode schedule: one tick per timWall event. It reads the time only from
// ClockNow, so whoever samples the clock decides what "now" is.
class ChangeScheduler {
  public:
    explicit ChangeScheduler(Model& m = model(), ApplyFunction apply = {});

    // Returns the slot applied by this tick, or -1. The caller stops the rotation
    // timer first: the two schedules never run together.
    int tick();

  private:
    bool inRepeatedHour(const ClockStamp& now);
    // The slot in force at `now`, or -1 before the day's first.
    int dueSlot(const ClockStamp& now);

    Model& m_model;
    ApplyFunction m_apply;
    // The previous tick's time (a new minute re-arms), and while the clocks repeat
    // an hour at the end of summer time, the latest time seen before they went back.
    ClockStamp m_prev;
    std::optional<ClockStamp> m_repeatUntil;
    SunCalendar m_sun;
};

// Whether any change slot follows the sunrise or the sunset.
bool UsesSun(const WallSettings& wall);

// The minute of the day a slot falls on, on the day `day` describes: its clock time,
// or that day's sunrise or sunset; nothing on a day without the event or without a
// place.
std::optional<int> EffectiveMinute(const ChangeSlot& slot, const std::optional<SunDay>& day);

} // namespace zeb
