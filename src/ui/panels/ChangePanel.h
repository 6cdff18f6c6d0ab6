#pragma once

#include "ui/kit/ControlTable.h"

#include <QGroupBox>
#include <array>
#include <cstdint>
#include <span>

class QLabel;
class QMimeData;

namespace zeb {

class EventLabel;
class QuickHelpBar;
class ScheduleTimers;

// The "切り替え" frame: the six scheduled wallpapers, one row each: the file, the
// day and time, and the position ("並" tile, "中" centre).
class ChangePanel : public QGroupBox {
    Q_OBJECT

  public:
    explicit ChangePanel(QWidget* parent);

    // The timers the change-time dialog pauses while it is open.
    void setSchedule(ScheduleTimers* schedule) { m_schedule = schedule; }

    // The frame's controls, in twips of the frame.
    static std::span<const ControlSpec> Controls();

    // Writes change slot i of the model into row i.
    void ShowChangeRow(int i);
    // Every label of the frame usable or greyed, with the frame itself.
    void EnableRows(bool enabled);

    // The row's reaction to a new file caption: a slot with a file re-arms the
    // scheduler; an empty one shows "（なし）" without a tooltip.
    void lblWCFName_Change(int i);
    // Tile and centre alternate; the scheduler is re-armed so a slot showing now
    // comes back with its new position.
    void lblWCPosition_Click(int i);
    // One dropped file becomes the slot's file; the scheduler decides when it shows.
    void lblWCFName_OLEDragDrop(int i, const QMimeData* data);
    // A double click on a time remembers its slot and opens the change-time
    // dialog; after OK the rows show the slots in their new order.
    void lblWCTime_DblClick(int i);

    // "毎日 09：05": the day, one space, the time with a full-width colon; a slot
    // that follows the sun names its event instead ("毎日 日の出", "毎日 日の入").
    static QString TimeText(uint8_t day, uint8_t hour, uint8_t minute, uint8_t sun = 0);
    // "並" for tile (any non-zero value), "中" for centre.
    static QString PositionText(uint8_t pos);

    // While the pointer moves over a file label, `bar` shows the slot's path.
    void ShowHelpOn(QuickHelpBar* bar);

  signals:
    // A mouse button went down on file label i (the slot pop-up menu listens).
    void fileLabelPressed(int i, Qt::MouseButton button, const QPoint& globalPos);
    void fileLabelDoubleClicked(int i);

  private:
    std::array<QLabel*, 3> lblWC{};
    std::array<EventLabel*, 6> lblWCFName{};
    std::array<EventLabel*, 6> lblWCTime{};
    std::array<EventLabel*, 6> lblWCPosition{};

    ScheduleTimers* m_schedule = nullptr;
};

} // namespace zeb
