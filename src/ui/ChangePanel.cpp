/*
 * Builds and runs the "切り替え" group's six rows of scheduled wallpapers, each a file label, a
 * day-and-time label and a position label. It reads and writes `model().wall.WC`. A drop on a file
 * label stores the path. A click on a position toggles it. A double click on a time opens
 * frmSetWTime with the schedule paused. Each path through `lblWCFName_Change` rearms the scheduler
 * once the slot has a file, or shows the "（なし）" placeholder when it has none.
 */
#include "ui/ChangePanel.h"

#include "core/Model.h"
#include "engine/ChangeScheduler.h"
#include "platform/Services.h"
#include "ui/DialogSupport.h"
#include "ui/DropRules.h"
#include "ui/EventLabel.h"
#include "ui/TabControl.h"
#include "ui/Twips.h"
#include "ui/frmSetWTime.h"

#include <QMimeData>

namespace zeb {

namespace {

// Makes one sunken-panel row label named after its column and row, e.g. "lblWCTime3" for name
// "lblWCTime" and index 3.
EventLabel* RowLabel(QWidget* parent, const QString& name, int index) {
    auto* l = new EventLabel(parent);
    l->setObjectName(QStringLiteral("%1%2").arg(name).arg(index));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

} // namespace

// Lays out the three headings and then six rows in twips of the frame, connecting each row's label
// events to handlers that carry the row index.
ChangePanel::ChangePanel(QWidget* parent) : QGroupBox(QStringLiteral("切り替え"), parent) {
    setObjectName(QStringLiteral("fraWC"));
    TabControl::PlaceOnPage(this, 120, 480, 5415, 2535);

    const struct {
        const char* caption;
        int left, top, width, height;
    } headings[] = {
        {"File", 120, 200, 1095, 135}, {"Day", 3720, 180, 495, 160}, {"Time", 4250, 200, 495, 135}};
    // Fills `lblWC` in table order, so `lblWC[0]` is the "File" heading.
    for (int i = 0; i < 3; ++i) {
        auto* h = new QLabel(QString::fromUtf8(headings[i].caption), this);
        h->setObjectName(QStringLiteral("lblWC%1").arg(i));
        h->setFont(DesignFont(8.25, true));
        h->setAttribute(Qt::WA_TranslucentBackground);
        PlaceTwips(h, headings[i].left, headings[i].top, headings[i].width, headings[i].height);
        lblWC[i] = h;
    }
    // Row i sits 360 twips below the one before it, starting at 360: row 5 has its top at 2160.
    for (int i = 0; i < 6; ++i) {
        const int top = 360 + 360 * i;
        lblWCFName[i] = RowLabel(this, QStringLiteral("lblWCFName"), i);
        lblWCFName[i]->setDropTarget(true);
        PlaceTwips(lblWCFName[i], 120, top, 3555, 255);

        lblWCTime[i] = RowLabel(this, QStringLiteral("lblWCTime"), i);
        lblWCTime[i]->setFont(DesignFont(9.75, false));
        lblWCTime[i]->setAlignment(Qt::AlignCenter);
        PlaceTwips(lblWCTime[i], 3720, top, 1150, 255);

        lblWCPosition[i] = RowLabel(this, QStringLiteral("lblWCPosition"), i);
        lblWCPosition[i]->setFont(DesignFont(9.75, true));
        lblWCPosition[i]->setAlignment(Qt::AlignCenter);
        PlaceTwips(lblWCPosition[i], 4920, top, 375, 255);

        connect(lblWCPosition[i], &EventLabel::clicked, this,
                [this, i] { lblWCPosition_Click(i); });
        connect(lblWCFName[i], &EventLabel::dropped, this,
                [this, i](const QMimeData* data) { lblWCFName_OLEDragDrop(i, data); });
        connect(lblWCTime[i], &EventLabel::doubleClicked, this,
                [this, i] { lblWCTime_DblClick(i); });
    }
}

// Day 0 is "毎日" and days 1 to 7 run from Sunday to Saturday; any day of 8 or more gives an empty
// day text. Hour and minute are padded to two digits around a full-width colon: day 2, hour 7,
// minute 5 gives "月曜 07：05".
QString ChangePanel::TimeText(uint8_t day, uint8_t hour, uint8_t minute) {
    static const char* const days[] = {"毎日", "日曜", "月曜", "火曜",
                                       "水曜", "木曜", "金曜", "土曜"};
    const QString dayText = day < 8 ? QString::fromUtf8(days[day]) : QString();
    return dayText + QLatin1Char(' ') + QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')) +
           QStringLiteral("：") + QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'));
}

// Any non-zero position reads as "並" and only 0 as "中".
QString ChangePanel::PositionText(uint8_t pos) {
    return pos != 0 ? QStringLiteral("並") : QStringLiteral("中");
}

// Redraws row i from its model slot. The caption is set to the path first, and `lblWCFName_Change`
// then replaces it with the placeholder when the path is empty, or rearms the scheduler when it is
// not.
void ChangePanel::ShowChangeRow(int i) {
    const ChangeSlot& slot = model().wall.WC[i];
    const QString path = QString::fromStdString(slot.WCFileName);
    lblWCFName[i]->setText(path);
    // The tooltip follows the caption, so a file loaded over another never keeps
    // the old path in its tooltip.
    lblWCFName[i]->setToolTip(path);
    lblWCFName_Change(i);
    lblWCTime[i]->setText(TimeText(slot.WCDay, slot.WCHour, slot.WCMin));
    lblWCPosition[i]->setText(PositionText(slot.WCPos));
}

// Each row control is enabled or disabled explicitly, besides the group box itself.
void ChangePanel::EnableRows(bool enabled) {
    setEnabled(enabled);
    for (QLabel* h : lblWC)
        h->setEnabled(enabled);
    for (int i = 0; i < ChangeSlotCount; ++i) {
        lblWCFName[i]->setEnabled(enabled);
        lblWCTime[i]->setEnabled(enabled);
        lblWCPosition[i]->setEnabled(enabled);
    }
}

// A slot with a file rearms the scheduler, so a new or changed file is taken into the schedule. An
// empty slot shows "（なし）" with no tooltip instead.
void ChangePanel::lblWCFName_Change(int i) {
    if (!model().wall.WC[i].WCFileName.empty()) {
        RearmScheduler();
        return;
    }
    lblWCFName[i]->setText(QStringLiteral("（なし）"));
    lblWCFName[i]->setToolTip(QString());
}

// Toggles between 0 and 1; any non-zero value becomes 0. The label and the scheduler follow at
// once.
void ChangePanel::lblWCPosition_Click(int i) {
    uint8_t& pos = model().wall.WC[i].WCPos;
    pos = pos == 0 ? 1 : 0;
    lblWCPosition[i]->setText(PositionText(pos));
    RearmScheduler();
}

// Only a drop that `AcceptSingleDrop` turns into one file path changes the slot; anything else
// returns with the model untouched. The busy cursor lasts for the whole call.
void ChangePanel::lblWCFName_OLEDragDrop(int i, const QMimeData* data) {
    const BusyCursorGuard busy;
    const std::optional<std::string> path = AcceptSingleDrop(data, DropTarget::File);
    if (!path)
        return;
    model().wall.WC[i].WCFileName = *path;
    lblWCFName[i]->setText(QString::fromStdString(*path));
    lblWCFName[i]->setToolTip(QString::fromStdString(*path));
    lblWCFName_Change(i);
}

// Records the row in `SelectedChangeSlot` before the dialog is made. The schedule stays paused
// until the function returns, which includes the redraw. On acceptance all six rows are redrawn,
// not only row i.
void ChangePanel::lblWCTime_DblClick(int i) {
    model().run.SelectedChangeSlot = uint8_t(i);
    const SchedulePause pause(m_schedule);
    frmSetWTime dialog(window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (int row = 0; row < ChangeSlotCount; ++row)
        ShowChangeRow(row);
}

} // namespace zeb
