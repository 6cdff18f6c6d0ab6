#pragma once

#include "ui/kit/ControlTable.h"

#include <QGroupBox>
#include <array>
#include <span>
#include <string>

class QCheckBox;
class QLabel;
class QMimeData;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace zeb {

class EventLabel;
class ProgressBox;
class QuickHelpBar;
class ScheduleTimers;

// The "ランダム" frame: where random mode draws its pictures from (a folder or the
// user's own list), the position for each source, the interval and the countdown.
class RandomPanel : public QGroupBox {
    Q_OBJECT

  public:
    explicit RandomPanel(QWidget* parent);

    // The frame's controls, in twips of the frame.
    static std::span<const ControlSpec> Controls();

    // The timers the folder choice and drop pause while they run.
    void setSchedule(ScheduleTimers* schedule) { m_schedule = schedule; }

    // Shows the model's random settings: source, folder, interval and positions.
    void ShowSettings();
    // Shows WRFolderName in the folder label, "（なし）" without a tooltip when empty.
    void ShowFolder();
    // The frame's part of the mode switch: in random mode the frame and the
    // controls of the chosen source are usable and the countdown shows.
    void EnableForMode(bool randomMode);

    // The folder choice ("<< 変更", a double click on the folder label, and the
    // pop-up's register command in random mode).
    void cmdWRFolder_Click();
    void optWRMode_Click(int source);
    void lblWRFolder_OLEDragDrop(const QMimeData* data);
    void lblWRPosition_Click(int i);
    // "ﾓﾆﾀｰごとに選ぶ": with several monitors, a pick of its own for each.
    void chkWRMonSel_Click();
    void vscWRInterval_Change(int minutes);
    // "<< 登録": the random list dialog, with the rotation stopped while it is open.
    void cmdWRResist_Click();

    // The interval scroll bar's position in minutes, 1 (bottom) to 120 (top).
    int IntervalValue() const;

    // What the quick-help bar shows over the folder label: the folder and its
    // number of pictures, or nothing without a folder.
    QString FolderHelpText() const;

    // WRInterval in whole minutes for the scroll bar: halves go to the even
    // neighbour (90 s is 2, 150 s is 2), and the result is held to 1..120.
    static int IntervalMinutes(int seconds);
    // The same without holding it to the scroll bar's range.
    static int RoundedMinutes(int seconds);

    // While the pointer moves over the folder label, `bar` shows FolderHelpText.
    void ShowHelpOn(QuickHelpBar* bar);

    // The countdown box of the random rotation.
    ProgressBox* Progress() const { return picWRProgress; }

  signals:
    // A mouse button went down on the folder label (the slot pop-up menu listens).
    void folderLabelPressed(Qt::MouseButton button, const QPoint& globalPos);

  private:
    std::array<QRadioButton*, 2> optWRMode{};
    EventLabel* lblWRFolder = nullptr;
    QPushButton* cmdWRFolder = nullptr;
    std::array<EventLabel*, 2> lblWRPosition{};
    QPushButton* cmdWRResist = nullptr;
    QCheckBox* chkWRSubFolder = nullptr;
    QCheckBox* chkWRMonSel = nullptr;
    QLabel* lblWR1 = nullptr;
    QLabel* lblWRInterval = nullptr;
    QScrollBar* vscWRInterval = nullptr;
    ProgressBox* picWRProgress = nullptr;

    // Takes a chosen or dropped folder if it holds a picture; otherwise says so.
    void TakeFolder(std::string path);
    void EnableSource(int source);

    ScheduleTimers* m_schedule = nullptr;
};

} // namespace zeb
