#include "engine/ChangeScheduler.h"

#include "engine/WallpaperApplier.h"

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

int ChangeScheduler::tick() {
    RunState& run = m_model.run;
    const ClockStamp& now = run.ClockNow;

    if (run.ScheduleArmed == 0 && (now.Hour != m_prevHour || now.Minute != m_prevMinute))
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
                m_apply(slot.WCFileName, slot.WCPos, slot.WCStretch, slot.WCTempCopy);
                run.ScheduleArmed = 0;
                run.LastAppliedSlot = static_cast<uint8_t>(i);
                applied = i;
            }
            break;
        }
    }

    m_prevHour = static_cast<uint8_t>(now.Hour);
    m_prevMinute = static_cast<uint8_t>(now.Minute);
    return applied;
}

} // namespace zeb
