/*
 * Drives the clock display and the two wallpaper schedules from three QTimers owned by this
 * object. The clock ticks every 100 ms for the object's whole life. StartModeTimers picks which
 * schedule timer runs, and PauseSchedule and ResumeSchedule bracket edits. Each schedule tick
 * stops the other schedule's timer. The change scheduler and the random rotation both get the
 * model and the apply function at construction.
 */
#include "ui/panels/ScheduleTimers.h"

#include "core/Model.h"
#include "engine/ClockText.h"
#include "ui/kit/ClockBox.h"
#include "ui/kit/ProgressBox.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace zeb {

namespace {

QTimer* MakeTimer(QObject* owner, const char* name, int interval) {
    // Parenting to owner deletes the timer with it.
    auto* timer = new QTimer(owner);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    return timer;
}

} // namespace

ScheduleTimers::ScheduleTimers(ClockBox* clock, ProgressBox* progress, QObject* parent,
                               ApplyFunction apply)
    : QObject(parent), m_clock(clock), m_progress(progress), m_scheduler(model(), apply),
      m_rotation(model(), apply) {
    timClock = MakeTimer(this, "timClock", 100);
    timWall = MakeTimer(this, "timWall", 300);
    timWRChange = MakeTimer(this, "timWRChange", 1000);
    connect(timClock, &QTimer::timeout, this, &ScheduleTimers::timClock_Timer);
    connect(timWall, &QTimer::timeout, this, &ScheduleTimers::timWall_Timer);
    connect(timWRChange, &QTimer::timeout, this, &ScheduleTimers::timWRChange_Timer);
    // Show the time at once rather than a blank box for the first 100 ms.
    timClock_Timer();
    timClock->start();
}

void ScheduleTimers::StartModeTimers(uint8_t mode) {
    timWall->stop();
    timWRChange->stop();
    if (mode == WallModeChange) {
        // Re-arming happens only here and not in ResumeSchedule, so a pause keeps the scheduler's
        // pending state.
        RearmScheduler();
        timWall->start();
    } else if (mode == WallModeRandom) {
        timWRChange->start();
    }
}

void ScheduleTimers::PauseSchedule() {
    timWall->stop();
    timWRChange->stop();
}

void ScheduleTimers::ResumeSchedule() {
    const uint8_t mode = model().wall.WMode;
    if (mode == WallModeChange)
        timWall->start();
    else if (mode == WallModeRandom)
        timWRChange->start();
}

void ScheduleTimers::timClock_Timer() {
    SampleClockNow();
    if (m_clock)
        m_clock->ShowText(QString::fromStdString(ClockText(model().run.ClockNow)));
}

void ScheduleTimers::timWall_Timer() {
    // A tick of one schedule stops the other's timer, which keeps at most one running.
    timWRChange->stop();
    m_scheduler.tick();
}

void ScheduleTimers::timWRChange_Timer() {
    timWall->stop();
    // The frame is read before advance, so the countdown drawn shows the state before this tick's
    // step.
    const RotationFrame frame = m_rotation.frame();
    if (m_progress)
        m_progress->ShowCountdown(QString::fromStdString(frame.text), frame.elapsed,
                                  frame.interval);
    if (frame.settleBeforeChange) {
        // One pass of the events already waiting, so "切り替え！" is on screen before the
        // possibly slow change. Whatever runs there may close the window and this with it.
        if (m_progress)
            m_progress->repaint();
        QPointer<ScheduleTimers> alive(this);
        QCoreApplication::processEvents();
        if (!alive)
            return;
    }
    m_rotation.advance();
}

} // namespace zeb
