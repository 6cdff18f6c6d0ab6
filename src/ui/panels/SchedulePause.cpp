/*
 * Pauses the schedule timers for the object's lifetime and resumes the current mode's timer on
 * destruction.
 */
#include "ui/panels/SchedulePause.h"

#include "ui/panels/ScheduleTimers.h"

namespace zeb {

SchedulePause::SchedulePause(ScheduleTimers* schedule) : m_schedule(schedule) {
    if (m_schedule)
        m_schedule->PauseSchedule();
}

SchedulePause::~SchedulePause() {
    if (m_schedule)
        m_schedule->ResumeSchedule();
}

} // namespace zeb
