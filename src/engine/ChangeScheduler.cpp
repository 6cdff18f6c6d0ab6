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

bool UsesSun(const WallSettings& wall) {
    for (const ChangeSlot& slot : wall.WC)
        if (slot.WCSun != SunBaseClock)
            return true;
    return false;
}

std::optional<int> EffectiveMinute(const ChangeSlot& slot, const std::optional<SunDay>& day) {
    if (slot.WCSun == SunBaseClock)
        return slot.WCHour * 60 + slot.WCMin;
    if (!day)
        return std::nullopt;
    return SunMinuteOf(*day, slot.WCSun);
}

int ChangeScheduler::dueSlot(const ClockStamp& now) {
    auto eligible = [&now](const ChangeSlot& slot) {
        return slot.WCDay == DayEvery || slot.WCDay == now.Weekday;
    };
    if (!UsesSun(m_model.wall)) {
        // The slots are sorted by time, so the last due one is the latest.
        for (int i = ChangeSlotCount - 1; i >= 0; --i) {
            const ChangeSlot& slot = m_model.wall.WC[i];
            if (!eligible(slot))
                continue;
            if (slot.WCHour > now.Hour || (slot.WCHour == now.Hour && slot.WCMin > now.Minute))
                continue;
            return i;
        }
        return -1;
    }
    // A sun slot moves through the year past the clock slots around it, so the order
    // of the slots says nothing: the latest time of the day wins, the higher slot
    // among equal times.
    std::optional<SunDay> day;
    if (const std::optional<GeoPlace> place = StoredPlace(m_model.app))
        day = m_sun.on(now.Year, now.Month, now.Day, *place);
    const int nowMinute = now.Hour * 60 + now.Minute;
    int best = -1;
    int bestMinute = -1;
    for (int i = 0; i < ChangeSlotCount; ++i) {
        const ChangeSlot& slot = m_model.wall.WC[i];
        if (!eligible(slot))
            continue;
        const std::optional<int> minute = EffectiveMinute(slot, day);
        if (minute && *minute <= nowMinute && *minute >= bestMinute) {
            best = i;
            bestMinute = *minute;
        }
    }
    return best;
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
        const int i = dueSlot(now);
        if (i >= 0 && i != run.LastAppliedSlot) {
            m_apply(WallpaperOf(m_model.wall.WC[i]));
            run.ScheduleArmed = 0;
            run.LastAppliedSlot = static_cast<uint8_t>(i);
            applied = i;
        }
    }

    m_prev = now;
    return applied;
}

} // namespace zeb
