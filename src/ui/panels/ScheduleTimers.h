#pragma once

#include "engine/ChangeScheduler.h"
#include "engine/RandomRotation.h"

#include <QObject>
#include <cstdint>

class QTimer;

namespace zeb {

class ClockBox;
class ProgressBox;

// The main window's three timers: the clock tick (timClock, always running), the
// change-mode scheduler (timWall) and the random rotation (timWRChange), with the
// scheduler and rotation state the window owns. At most one schedule timer runs.
class ScheduleTimers : public QObject {
    Q_OBJECT

  public:
    // `apply` replaces the wallpaper hand-over (tests); by default ApplyWallpaper.
    ScheduleTimers(ClockBox* clock, ProgressBox* progress, QObject* parent,
                   ApplyFunction apply = {});

    // The timer half of the mode switch: change mode re-arms the scheduler and runs
    // timWall, random mode runs timWRChange, manual mode runs neither.
    void StartModeTimers(uint8_t mode);

    // Around anything that edits what a schedule uses (dialogs, choosers): pause both,
    // then restart the timer of the current mode without re-arming.
    void PauseSchedule();
    void ResumeSchedule();

    void timClock_Timer();
    void timWall_Timer();
    void timWRChange_Timer();

    QTimer* timClock = nullptr;
    QTimer* timWall = nullptr;
    QTimer* timWRChange = nullptr;

    const RandomRotation& rotation() const { return m_rotation; }

  private:
    ClockBox* m_clock;
    ProgressBox* m_progress;
    ChangeScheduler m_scheduler;
    RandomRotation m_rotation;
};

} // namespace zeb
