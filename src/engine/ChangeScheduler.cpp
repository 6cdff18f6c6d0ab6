#include "engine/ChangeScheduler.h"

#include "engine/WallpaperApplier.h"
#include "platform/SystemClock.h"

#include <tuple>

namespace zeb {

void RearmScheduler(RunState& run) {
    run.ScheduleArmed = 1;
    run.LastAppliedSlot = NoSlot;
}

void RearmScheduler() {
    RearmScheduler(model().run);
}

ChangeScheduler::ChangeScheduler(Model& m, ApplyFunction apply)
    : m_model(m), m_apply(apply ? std::move(apply) : ApplyFunction(ApplyWallpaper)) {}

namespace {

bool SameDate(const ClockStamp& a, const ClockStamp& b) {
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day;
}

bool Earlier(const ClockStamp& a, const ClockStamp& b) {
    return std::tie(a.Hour, a.Minute, a.Second) < std::tie(b.Hour, b.Minute, b.Second);
}

bool Repeated(const ClockStamp& t) {
    return IsRepeatedLocalTime(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
}

} // namespace

// When summer time ends the clock shows the same hour twice. Slots of that hour and
// the slot before it were applied on the first pass; read by the clock alone, the
// second pass would apply the earlier slot again and then the hour's slots a second
// time. So nothing is applied until the clock has passed the time it showed before
// it went back. A clock set back by hand on another day or time is not this case,
// and a re-armed scheduler applies what is due at once, as always.
bool ChangeScheduler::inRepeatedHour(const ClockStamp& now) {
    if (m_model.run.LastAppliedSlot == NoSlot) {
        m_repeatUntil.reset();
        return false;
    }
    if (m_repeatUntil) {
        if (SameDate(now, *m_repeatUntil) && Earlier(now, *m_repeatUntil))
            return true;
        m_repeatUntil.reset();
        return false;
    }
    if (SameDate(now, m_prev) && Earlier(now, m_prev) && Repeated(m_prev) && Repeated(now)) {
        m_repeatUntil = m_prev;
        return true;
    }
    return false;
}

int ChangeScheduler::tick() {
    RunState& run = m_model.run;
    const ClockStamp& now = run.ClockNow;

    if (inRepeatedHour(now)) {
        m_prev = now;
        return -1;
    }

    if (run.ScheduleArmed == 0 && (now.Hour != m_prev.Hour || now.Minute != m_prev.Minute))
        run.ScheduleArmed = 1;

    int applied = -1;
    if (run.ScheduleArmed == 1) {
        for (int i = ChangeSlotCount - 1; i >= 0; --i) {
            const ChangeSlot& slot = m_model.wall.WC[i];
            if (slot.WCDay != DayEvery && slot.WCDay != now.Weekday)
                continue;
            if (slot.WCHour > now.Hour || (slot.WCHour == now.Hour && slot.WCMin > now.Minute))
                continue;
            if (i != run.LastAppliedSlot) {
                m_apply(WallpaperOf(slot));
                run.ScheduleArmed = 0;
                run.LastAppliedSlot = static_cast<uint8_t>(i);
                applied = i;
            }
            break;
        }
    }

    m_prev = now;
    return applied;
}

} // namespace zeb
