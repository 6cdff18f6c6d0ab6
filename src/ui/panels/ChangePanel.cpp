/*
 * Builds the six-row schedule frame from kControls, connects each row's labels to handlers by row
 * index, and keeps the labels in step with model().wall.WC. Handlers write the model first and
 * then the row. A change that can alter what shows re-arms the scheduler, directly or through
 * lblWCFName_Change. Presses and double clicks on a file label are only forwarded as signals for
 * listeners outside the frame.
 */
#include "ui/panels/ChangePanel.h"

#include "core/Model.h"
#include "engine/ChangeScheduler.h"
#include "platform/Services.h"
#include "ui/dialogs/frmSetWTime.h"
#include "ui/kit/ControlTable.h"
#include "ui/kit/DropRules.h"
#include "ui/kit/EventLabel.h"
#include "ui/panels/QuickHelpBar.h"
#include "ui/panels/SchedulePause.h"

#include <QMimeData>

namespace zeb {

namespace {

constexpr ControlFont kHeading{8.25, true};
// Rows lie 360 twips (24 pixels) apart: row 0 at top 360, row 5 at 360 + 5 × 360 = 2160.
constexpr int kRowStep = 360;

// The row controls are given with a count of six and a step of kRowStep, matching the six-element
// arrays the constructor fills by name.
constexpr ControlSpec kControls[] = {
    ControlSpec{"lblWC0", ControlKind::Label, {120, 200, 1095, 135}, "File", kHeading}.seeThrough(),
    ControlSpec{"lblWC1", ControlKind::Label, {3720, 180, 495, 160}, "Day", kHeading}.seeThrough(),
    ControlSpec{"lblWC2", ControlKind::Label, {4250, 200, 495, 135}, "Time", kHeading}.seeThrough(),
    ControlSpec{"lblWCFName", ControlKind::SunkenLabel, {120, 360, 3555, 255}}.array(6, kRowStep),
    ControlSpec{"lblWCTime", ControlKind::SunkenLabel, {3720, 360, 1150, 255}, "", {9.75, false}}
        .aligned(Qt::AlignCenter)
        .array(6, kRowStep),
    ControlSpec{"lblWCPosition", ControlKind::SunkenLabel, {4920, 360, 375, 255}, "", {9.75, true}}
        .aligned(Qt::AlignCenter)
        .array(6, kRowStep),
};

} // namespace

std::span<const ControlSpec> ChangePanel::Controls() {
    return kControls;
}

ChangePanel::ChangePanel(QWidget* parent) : QGroupBox(parent) {
    const ControlSet controls = BuildControls(this, kControls);
    controls.fill(lblWC, "lblWC");
    controls.fill(lblWCFName, "lblWCFName");
    controls.fill(lblWCTime, "lblWCTime");
    controls.fill(lblWCPosition, "lblWCPosition");
    for (int i = 0; i < ChangeSlotCount; ++i) {
        lblWCFName[i]->setDropTarget(true);
        // Each lambda captures i by value, so every connection reports its own row.
        connect(lblWCPosition[i], &EventLabel::clicked, this,
                [this, i] { lblWCPosition_Click(i); });
        connect(lblWCFName[i], &EventLabel::dropped, this,
                [this, i](const QMimeData* data) { lblWCFName_OLEDragDrop(i, data); });
        connect(lblWCTime[i], &EventLabel::doubleClicked, this,
                [this, i] { lblWCTime_DblClick(i); });
        connect(
            lblWCFName[i], &EventLabel::pressed, this,
            [this, i](Qt::MouseButton b, const QPoint& at) { emit fileLabelPressed(i, b, at); });
        connect(lblWCFName[i], &EventLabel::doubleClicked, this,
                [this, i] { emit fileLabelDoubleClicked(i); });
    }
}

void ChangePanel::ShowHelpOn(QuickHelpBar* bar) {
    for (int i = 0; i < ChangeSlotCount; ++i)
        bar->ShowOver(lblWCFName[i],
                      [i] { return QString::fromStdString(model().wall.WC[i].WCFileName); });
}

// Day 0 is "毎日" and 1 to 7 run Sunday to Saturday; day 2, hour 9, minute 5 gives "月曜 09：05". A sun
// slot ignores hour and minute. A day of 8 or more gives no day text but keeps the leading space.
QString ChangePanel::TimeText(uint8_t day, uint8_t hour, uint8_t minute, uint8_t sun) {
    static const char* const days[] = {"毎日", "日曜", "月曜", "火曜",
                                       "水曜", "木曜", "金曜", "土曜"};
    const QString dayText = day < 8 ? QString::fromUtf8(days[day]) : QString();
    if (sun == SunBaseRise || sun == SunBaseSet)
        return dayText + QLatin1Char(' ') +
               (sun == SunBaseRise ? QStringLiteral("日の出") : QStringLiteral("日の入"));
    return dayText + QLatin1Char(' ') + QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')) +
           QStringLiteral("：") + QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'));
}

QString ChangePanel::PositionText(uint8_t pos) {
    return pos != 0 ? QStringLiteral("並") : QStringLiteral("中");
}

void ChangePanel::ShowChangeRow(int i) {
    const ChangeSlot& slot = model().wall.WC[i];
    const QString path = QString::fromStdString(slot.WCFileName);
    // The path goes in first; lblWCFName_Change then replaces an empty one with "（なし）".
    lblWCFName[i]->setText(path);
    // The tooltip follows the caption, so a file loaded over another never keeps
    // the old path in its tooltip.
    lblWCFName[i]->setToolTip(path);
    // Because this re-arms the scheduler for a slot with a file, redrawing all six rows re-arms it
    // once for each filled slot.
    lblWCFName_Change(i);
    lblWCTime[i]->setText(TimeText(slot.WCDay, slot.WCHour, slot.WCMin, slot.WCSun));
    lblWCPosition[i]->setText(PositionText(slot.WCPos));
}

void ChangePanel::EnableRows(bool enabled) {
    setEnabled(enabled);
    // The three headings are included, not only the rows.
    for (QLabel* h : lblWC)
        h->setEnabled(enabled);
    for (int i = 0; i < ChangeSlotCount; ++i) {
        lblWCFName[i]->setEnabled(enabled);
        lblWCTime[i]->setEnabled(enabled);
        lblWCPosition[i]->setEnabled(enabled);
    }
}

void ChangePanel::lblWCFName_Change(int i) {
    // A named slot keeps the caption just set; only the scheduler is told.
    if (!model().wall.WC[i].WCFileName.empty()) {
        RearmScheduler();
        return;
    }
    lblWCFName[i]->setText(QStringLiteral("（なし）"));
    lblWCFName[i]->setToolTip(QString());
}

void ChangePanel::lblWCPosition_Click(int i) {
    uint8_t& pos = model().wall.WC[i].WCPos;
    // Any non-zero value becomes 0 and 0 becomes 1, so a stray value reads as tile and flips to
    // centre.
    pos = pos == 0 ? 1 : 0;
    lblWCPosition[i]->setText(PositionText(pos));
    RearmScheduler();
}

void ChangePanel::lblWCFName_OLEDragDrop(int i, const QMimeData* data) {
    // The busy cursor lasts until the handler returns, on every path.
    const BusyCursorGuard busy;
    const std::optional<std::string> path = AcceptSingleDrop(data, DropTarget::File);
    // A rejected drop leaves the slot and its row unchanged.
    if (!path)
        return;
    model().wall.WC[i].WCFileName = *path;
    lblWCFName[i]->setText(QString::fromStdString(*path));
    lblWCFName[i]->setToolTip(QString::fromStdString(*path));
    lblWCFName_Change(i);
}

void ChangePanel::lblWCTime_DblClick(int i) {
    // The slot is stored before the dialog opens, because the dialog is told which slot through
    // this value.
    model().run.SelectedChangeSlot = uint8_t(i);
    // The timers stay paused until this handler returns, whether the dialog is accepted or
    // cancelled.
    const SchedulePause pause(m_schedule);
    frmSetWTime dialog(window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Every row is redrawn, not only row i, because the dialog may change the order of the slots.
    for (int row = 0; row < ChangeSlotCount; ++row)
        ShowChangeRow(row);
}

} // namespace zeb
