#pragma once

#include <QPointer>

namespace zeb {

class ScheduleTimers;

// Stops both schedule timers for a scope: a dialog or chooser that edits what a
// schedule reads must not race a wallpaper change. The timer of the current mode
// runs again afterwards. Without timers (a dialog tested alone) it does nothing.
class SchedulePause {
  public:
    explicit SchedulePause(ScheduleTimers* schedule);
    ~SchedulePause();
    SchedulePause(const SchedulePause&) = delete;
    SchedulePause& operator=(const SchedulePause&) = delete;

  private:
    QPointer<ScheduleTimers> m_schedule;
};

} // namespace zeb
