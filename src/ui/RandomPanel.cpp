/*
 * Builds and runs the "ランダム" group, which offers two sources: a folder, or a self-registered list.
 * It also holds a position toggle for each source, the interval in minutes and a countdown box.
 * Handlers write straight into `model().wall.WR`. `ShowSettings` pushes the model back into the
 * controls. `EnableForMode` and `EnableSource` grey out whatever the current mode and source do
 * not use. Choosing a folder, by button, double click or drop, pauses the schedule while
 * `TakeFolder` counts its pictures.
 */
#include "ui/RandomPanel.h"

#include "core/Model.h"
#include "core/SoundEffects.h"
#include "engine/FolderScan.h"
#include "platform/FileChoosers.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "ui/ChangePanel.h"
#include "ui/DialogSupport.h"
#include "ui/DropRules.h"
#include "ui/EventLabel.h"
#include "ui/ProgressBox.h"
#include "ui/ScheduleTimers.h"
#include "ui/TabControl.h"
#include "ui/Twips.h"
#include "ui/frmSetWRFName.h"

#include <QCheckBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <optional>

namespace zeb {

namespace {

EventLabel* BoxLabel(QWidget* parent, const QString& name) {
    auto* l = new EventLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

} // namespace

// Every signal is connected at the end, after the scroll bar's range is set. `setRange` moves the
// bar's initial value 0 to -1 and emits `valueChanged`; connected earlier, that would have written
// a 1-minute interval into the model.
RandomPanel::RandomPanel(QWidget* parent) : QGroupBox(QStringLiteral("ランダム"), parent) {
    setObjectName(QStringLiteral("fraWR"));
    TabControl::PlaceOnPage(this, 120, 3120, 5415, 1335);

    const struct {
        const char* caption;
        int top, width;
    } sources[] = {{"ﾌｫﾙﾀﾞ指定", 240, 1335}, {"自分で登録", 620, 1455}};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(sources[i].caption), this);
        b->setObjectName(QStringLiteral("optWRMode%1").arg(i));
        b->setFont(DesignFont(9.75, true));
        PlaceTwips(b, 100, sources[i].top, sources[i].width, 255);
        optWRMode[i] = b;
    }

    lblWRFolder = BoxLabel(this, QStringLiteral("lblWRFolder"));
    lblWRFolder->setDropTarget(true);
    PlaceTwips(lblWRFolder, 1560, 240, 2415, 255);

    cmdWRFolder = new QPushButton(QStringLiteral("<< 変更"), this);
    cmdWRFolder->setObjectName(QStringLiteral("cmdWRFolder"));
    PlaceTwips(cmdWRFolder, 3960, 240, 855, 255);

    // Position 0 sits on the folder row and position 1 on the list row, beside the register
    // button.
    const int positionLeft[] = {4920, 2640};
    const int positionTop[] = {240, 600};
    for (int i = 0; i < 2; ++i) {
        lblWRPosition[i] = BoxLabel(this, QStringLiteral("lblWRPosition%1").arg(i));
        lblWRPosition[i]->setFont(DesignFont(9.75, true));
        lblWRPosition[i]->setAlignment(Qt::AlignCenter);
        PlaceTwips(lblWRPosition[i], positionLeft[i], positionTop[i], 375, 255);
    }

    cmdWRResist = new QPushButton(QStringLiteral("<< 登録"), this);
    cmdWRResist->setObjectName(QStringLiteral("cmdWRResist"));
    PlaceTwips(cmdWRResist, 1560, 600, 975, 255);

    // Sub-folders are never searched; the box stays hidden.
    chkWRSubFolder = new QCheckBox(QStringLiteral("サブフォルダもチェック"), this);
    chkWRSubFolder->setObjectName(QStringLiteral("chkWRSubFolder"));
    chkWRSubFolder->hide();

    lblWR1 = new QLabel(QStringLiteral("切り替える間隔（分）"), this);
    lblWR1->setObjectName(QStringLiteral("lblWR1"));
    lblWR1->move(Px(105), Px(1005));
    lblWR1->adjustSize();

    lblWRInterval = BoxLabel(this, QStringLiteral("lblWRInterval"));
    lblWRInterval->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceTwips(lblWRInterval, 2040, 960, 495, 270);

    vscWRInterval = new QScrollBar(Qt::Vertical, this);
    vscWRInterval->setObjectName(QStringLiteral("vscWRInterval"));
    // The bar holds minus the minutes: its top is 120 and the up arrow, like the
    // Up key and the wheel turned up, raises the number of minutes.
    vscWRInterval->setRange(-120, -1);
    vscWRInterval->setSingleStep(1);
    vscWRInterval->setPageStep(1);
    PlaceTwips(vscWRInterval, 2520, 960, 255, 270);

    picWRProgress = new ProgressBox(this);
    PlaceTwips(picWRProgress, 3120, 960, 2175, 255);

    for (int i = 0; i < 2; ++i) {
        connect(optWRMode[i], &QRadioButton::clicked, this, [this, i] { optWRMode_Click(i); });
        connect(lblWRPosition[i], &EventLabel::clicked, this,
                [this, i] { lblWRPosition_Click(i); });
    }
    connect(cmdWRFolder, &QPushButton::clicked, this, [this] { cmdWRFolder_Click(); });
    connect(cmdWRResist, &QPushButton::clicked, this, [this] { cmdWRResist_Click(); });
    connect(lblWRFolder, &EventLabel::doubleClicked, this, [this] { cmdWRFolder_Click(); });
    connect(lblWRFolder, &EventLabel::dropped, this,
            [this](const QMimeData* data) { lblWRFolder_OLEDragDrop(data); });
    connect(vscWRInterval, &QScrollBar::valueChanged, this,
            [this](int value) { vscWRInterval_Change(-value); });
}

// Clamps the rounded minutes to the bar's 1 to 120. 0 seconds gives 1, and 7260 seconds (121
// minutes) gives 120.
int RandomPanel::IntervalMinutes(int seconds) {
    return std::clamp(RoundedMinutes(seconds), 1, 120);
}

// Rounds half to even. 100 s gives 2 (remainder 40 is over half). 90 s gives 2 (the half goes up
// from odd 1). 150 s stays 2 (the half stays at even 2). Negative seconds never round away from
// the truncated value.
int RandomPanel::RoundedMinutes(int seconds) {
    int minutes = seconds / 60;
    const int rest = seconds % 60;
    if (rest * 2 > 60 || (rest * 2 == 60 && minutes % 2 != 0))
        ++minutes;
    return minutes;
}

void RandomPanel::ShowSettings() {
    RandomSettings& wr = model().wall.WR;
    // A source the buttons cannot show is taken as the list, the last one.
    if (wr.WRMode > RandomSourceList)
        wr.WRMode = RandomSourceList;
    // Checking a button does not run its click handler, which greys the other
    // source's controls; it is run here as a click would.
    optWRMode[wr.WRMode]->setChecked(true);
    // The chosen source is written back to the model and its controls are enabled.
    optWRMode_Click(wr.WRMode);
    ShowFolder();
    const int minutes = IntervalMinutes(wr.WRInterval);
    // An interval the scroll bar cannot show becomes the nearest one it can, so the
    // rotation never runs on a length the user cannot see.
    if (RoundedMinutes(wr.WRInterval) != minutes)
        wr.WRInterval = static_cast<int16_t>(minutes * 60);
    // `setValue` emits `valueChanged` only when the bar's value differs. In that case
    // `vscWRInterval_Change` also writes the interval back as whole minutes. A stored 0 is already
    // rewritten above to 60, since 0 rounds to 0 but clamps to 1.
    vscWRInterval->setValue(-minutes);
    // The label is taken from the bar itself, so it shows what the bar holds.
    lblWRInterval->setText(QString::number(IntervalValue()));
    for (int i = 0; i < 2; ++i)
        lblWRPosition[i]->setText(ChangePanel::PositionText(wr.WRPos[i]));
}

// An empty folder name shows "（なし）" with no tooltip; otherwise the caption and the tooltip both
// carry the path.
void RandomPanel::ShowFolder() {
    const std::string& folder = model().wall.WR.WRFolderName;
    if (folder.empty()) {
        lblWRFolder->setText(QStringLiteral("（なし）"));
        lblWRFolder->setToolTip(QString());
        return;
    }
    lblWRFolder->setText(QString::fromStdString(folder));
    lblWRFolder->setToolTip(QString::fromStdString(folder));
}

// Outside random mode every control is disabled and the countdown box hidden. In random mode
// `EnableSource` decides between the folder controls and the list controls.
void RandomPanel::EnableForMode(bool randomMode) {
    setEnabled(randomMode);
    for (QRadioButton* b : optWRMode)
        b->setEnabled(randomMode);
    lblWR1->setEnabled(randomMode);
    lblWRInterval->setEnabled(randomMode);
    vscWRInterval->setEnabled(randomMode);
    picWRProgress->setVisible(randomMode);
    if (randomMode) {
        EnableSource(model().wall.WR.WRMode);
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 lblWRFolder, cmdWRFolder, lblWRPosition[0], lblWRPosition[1], cmdWRResist})
            w->setEnabled(false);
    }
}

// The folder source enables the folder label, its button and position 0. The list source enables
// position 1 and the register button.
void RandomPanel::EnableSource(int source) {
    const bool folder = source == RandomSourceFolder;
    lblWRFolder->setEnabled(folder);
    cmdWRFolder->setEnabled(folder);
    lblWRPosition[0]->setEnabled(folder);
    lblWRPosition[1]->setEnabled(!folder);
    cmdWRResist->setEnabled(!folder);
}

void RandomPanel::optWRMode_Click(int source) {
    model().wall.WR.WRMode = static_cast<uint8_t>(source);
    EnableSource(source);
}

// An empty path leaves the model as it was. A chosen folder first empties `WRFileList` and then
// goes to `TakeFolder`. The schedule is resumed on both paths.
void RandomPanel::cmdWRFolder_Click() {
    if (m_schedule)
        m_schedule->PauseSchedule();
    std::string path = ChooseFolder();
    if (!path.empty()) {
        model().wall.WR.WRFileList.clear();
        TakeFolder(std::move(path));
    }
    if (m_schedule)
        m_schedule->ResumeSchedule();
}

void RandomPanel::cmdWRResist_Click() {
    const SchedulePause pause(m_schedule);
    frmSetWRFName dialog(window());
    dialog.exec();
}

// Only a drop that `AcceptSingleDrop` reads as one folder is taken.
void RandomPanel::lblWRFolder_OLEDragDrop(const QMimeData* data) {
    const BusyCursorGuard busy;
    if (m_schedule)
        m_schedule->PauseSchedule();
    if (const std::optional<std::string> path = AcceptSingleDrop(data, DropTarget::Folder))
        TakeFolder(*path);
    if (m_schedule)
        m_schedule->ResumeSchedule();
}

// The path gets a trailing slash before counting, and the stored name keeps it. A folder with no
// pictures plays the error sound and shows a message, leaving the model untouched. Otherwise the
// name and count are stored and shown.
void RandomPanel::TakeFolder(std::string path) {
    path = WithTrailingSlash(path);
    const int16_t count = CountPictures(path);
    if (count == 0) {
        PlaySoundEvent(SoundError);
        ShowMessage("このフォルダにはピクチャーファイルはありません！", "フォルダ選択エラー",
                    MbOk | MbIconExclamation);
        return;
    }
    RandomSettings& wr = model().wall.WR;
    wr.WRFolderName = path;
    wr.WRFileNum = count;
    lblWRFolder->setText(QString::fromStdString(path));
    lblWRFolder->setToolTip(QString::fromStdString(path));
}

// Same toggle as a change row: 0 becomes 1, and any other value becomes 0.
void RandomPanel::lblWRPosition_Click(int i) {
    uint8_t& pos = model().wall.WR.WRPos[i];
    pos = pos == 0 ? 1 : 0;
    lblWRPosition[i]->setText(ChangePanel::PositionText(pos));
}

// `minutes` arrives already negated from the bar's value: -15 gives 15, stored as 900 seconds.
void RandomPanel::vscWRInterval_Change(int minutes) {
    lblWRInterval->setText(QString::number(minutes));
    // The countdown bar takes its scale from WRInterval at every tick.
    model().wall.WR.WRInterval = static_cast<int16_t>(minutes * 60);
}

int RandomPanel::IntervalValue() const {
    return -vscWRInterval->value();
}

// Goes through `valueChanged` when the value differs, so the label and the model follow.
void RandomPanel::SetIntervalValue(int minutes) {
    vscWRInterval->setValue(-minutes);
}

// Empty when no folder is set. Otherwise the text is the folder path, the file count and "個", e.g.
// path + "  ﾌｧｲﾙ数：12個".
QString RandomPanel::FolderHelpText() const {
    const RandomSettings& wr = model().wall.WR;
    if (wr.WRFolderName.empty())
        return {};
    return QString::fromStdString(wr.WRFolderName) + QStringLiteral("  ﾌｧｲﾙ数：") +
           QString::number(wr.WRFileNum) + QStringLiteral("個");
}

} // namespace zeb
