/*
 * Builds the random-mode frame from a control table and keeps its controls in step with
 * model().wall.WR. ShowSettings pushes the model into the controls, and the click, drop and scroll
 * handlers write back into it. EnableForMode and EnableSource decide which controls are usable
 * from the mode and the chosen source. Folder choices and drops go through TakeFolder with the
 * schedule timers paused. The interval bar stores negated minutes.
 */
#include "ui/panels/RandomPanel.h"

#include "core/Model.h"
#include "core/SoundEffects.h"
#include "engine/FolderScan.h"
#include "platform/FileChoosers.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "ui/dialogs/frmSetWRFName.h"
#include "ui/kit/DropRules.h"
#include "ui/kit/EventLabel.h"
#include "ui/kit/ProgressBox.h"
#include "ui/panels/ChangePanel.h"
#include "ui/panels/QuickHelpBar.h"
#include "ui/panels/SchedulePause.h"
#include "ui/panels/ScheduleTimers.h"

#include <QCheckBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <optional>

namespace zeb {

namespace {

constexpr ControlFont kBold{9.75, true};

// Each entry gives a control's name, kind and rectangle in twips. The constructor fetches controls
// by these same names, so a renamed entry needs its get or fill call renamed too.
constexpr ControlSpec kControls[] = {
    {"optWRMode0", ControlKind::Option, {100, 240, 1335, 255}, "ﾌｫﾙﾀﾞ指定", kBold},
    {"optWRMode1", ControlKind::Option, {100, 620, 1455, 255}, "自分で登録", kBold},
    {"lblWRFolder", ControlKind::SunkenLabel, {1560, 240, 2415, 255}},
    {"cmdWRFolder", ControlKind::Button, {3960, 240, 855, 255}, "<< 変更"},
    ControlSpec{"lblWRPosition0", ControlKind::SunkenLabel, {4920, 240, 375, 255}, "", kBold}
        .aligned(Qt::AlignCenter),
    ControlSpec{"lblWRPosition1", ControlKind::SunkenLabel, {2640, 600, 375, 255}, "", kBold}
        .aligned(Qt::AlignCenter),
    {"cmdWRResist", ControlKind::Button, {1560, 600, 975, 255}, "<< 登録"},
    {"chkWRMonSel", ControlKind::Check, {3120, 600, 2175, 255}, "ﾓﾆﾀｰごとに選ぶ"},
    {"lblWR1", ControlKind::Label, {105, 1005}, "切り替える間隔（分）"},
    ControlSpec{"lblWRInterval", ControlKind::SunkenLabel, {2040, 960, 495, 270}}.aligned(
        Qt::AlignRight | Qt::AlignVCenter),
    {"vscWRInterval", ControlKind::ScrollBar, {2520, 960, 255, 270}},
    {"picWRProgress", ControlKind::Custom, {3120, 960, 2175, 255}},
};

} // namespace

std::span<const ControlSpec> RandomPanel::Controls() {
    return kControls;
}

RandomPanel::RandomPanel(QWidget* parent) : QGroupBox(parent) {
    const ControlSet controls = BuildControls(
        this, kControls, [](const ControlSpec&, QWidget* frame) { return new ProgressBox(frame); });
    controls.fill(optWRMode, "optWRMode");
    lblWRFolder = controls.get<EventLabel>("lblWRFolder");
    lblWRFolder->setDropTarget(true);
    cmdWRFolder = controls.get<QPushButton>("cmdWRFolder");
    controls.fill(lblWRPosition, "lblWRPosition");
    cmdWRResist = controls.get<QPushButton>("cmdWRResist");
    chkWRMonSel = controls.get<QCheckBox>("chkWRMonSel");
    lblWR1 = controls.get<QLabel>("lblWR1");
    lblWRInterval = controls.get<QLabel>("lblWRInterval");
    vscWRInterval = controls.get<QScrollBar>("vscWRInterval");
    picWRProgress = controls.get<ProgressBox>("picWRProgress");

    // The bar holds minus the minutes: its top is 120 and the up arrow, like the
    // Up key and the wheel turned up, raises the number of minutes.
    vscWRInterval->setRange(-120, -1);
    vscWRInterval->setSingleStep(1);
    // A page step of 1 makes a click in the trough move one minute, the same as an arrow.
    vscWRInterval->setPageStep(1);

    // Sub-folders are never searched; the box stays hidden.
    chkWRSubFolder = new QCheckBox(QStringLiteral("サブフォルダもチェック"), this);
    chkWRSubFolder->setObjectName(QStringLiteral("chkWRSubFolder"));
    chkWRSubFolder->hide();

    // Index i is both the source number passed to optWRMode_Click and the WRPos slot that
    // lblWRPosition_Click toggles.
    for (int i = 0; i < 2; ++i) {
        connect(optWRMode[i], &QRadioButton::clicked, this, [this, i] { optWRMode_Click(i); });
        connect(lblWRPosition[i], &EventLabel::clicked, this,
                [this, i] { lblWRPosition_Click(i); });
    }
    connect(cmdWRFolder, &QPushButton::clicked, this, [this] { cmdWRFolder_Click(); });
    connect(cmdWRResist, &QPushButton::clicked, this, [this] { cmdWRResist_Click(); });
    connect(chkWRMonSel, &QCheckBox::clicked, this, [this] { chkWRMonSel_Click(); });
    connect(lblWRFolder, &EventLabel::doubleClicked, this, [this] { cmdWRFolder_Click(); });
    connect(lblWRFolder, &EventLabel::dropped, this,
            [this](const QMimeData* data) { lblWRFolder_OLEDragDrop(data); });
    connect(lblWRFolder, &EventLabel::pressed, this, &RandomPanel::folderLabelPressed);
    connect(vscWRInterval, &QScrollBar::valueChanged, this,
            [this](int value) { vscWRInterval_Change(-value); });
}

int RandomPanel::IntervalMinutes(int seconds) {
    // For example, 7400 s rounds to 123 minutes and is held to 120, and 20 s rounds to 0 and
    // becomes 1.
    return std::clamp(RoundedMinutes(seconds), 1, 120);
}

int RandomPanel::RoundedMinutes(int seconds) {
    int minutes = seconds / 60;
    const int rest = seconds % 60;
    // Halves round to even. 210 s is 3 minutes with 30 s left over, and the odd 3 goes up to 4.
    // 100 s leaves 40 s, which is past half, so 1 becomes 2.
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
    optWRMode_Click(wr.WRMode);
    ShowFolder();
    const int minutes = IntervalMinutes(wr.WRInterval);
    // An interval the scroll bar cannot show becomes the nearest one it can, so the
    // rotation never runs on a length the user cannot see.
    if (RoundedMinutes(wr.WRInterval) != minutes)
        wr.WRInterval = static_cast<int16_t>(minutes * 60);
    // setValue emits valueChanged only when the position moves. When it does, vscWRInterval_Change
    // also rewrites WRInterval as minutes times 60.
    vscWRInterval->setValue(-minutes);
    // The label is set here because an unchanged position emits nothing, and the label would
    // otherwise keep its old text.
    lblWRInterval->setText(QString::number(IntervalValue()));
    for (int i = 0; i < 2; ++i)
        lblWRPosition[i]->setText(ChangePanel::PositionText(wr.WRPos[i]));
    chkWRMonSel->setChecked(wr.WRMonSel != 0);
}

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

void RandomPanel::EnableForMode(bool randomMode) {
    // Each child is also set on its own. Qt keeps an explicitly disabled child off even after its
    // frame is enabled again, so the settings below decide.
    setEnabled(randomMode);
    for (QRadioButton* b : optWRMode)
        b->setEnabled(randomMode);
    lblWR1->setEnabled(randomMode);
    chkWRMonSel->setEnabled(randomMode);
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

void RandomPanel::EnableSource(int source) {
    // Any source other than RandomSourceFolder counts as the list here.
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

void RandomPanel::cmdWRFolder_Click() {
    // The timers stay stopped while the chooser is open and the folder is counted, and every path
    // reaches the resume below.
    if (m_schedule)
        m_schedule->PauseSchedule();
    std::string path = ChooseFolder();
    if (!path.empty()) {
        // Choosing a folder drops the list of files, and the list is emptied before TakeFolder
        // counts pictures.
        model().wall.WR.WRFileList.clear();
        TakeFolder(std::move(path));
    }
    if (m_schedule)
        m_schedule->ResumeSchedule();
}

void RandomPanel::cmdWRResist_Click() {
    // The pause ends when this guard goes out of scope after the dialog closes.
    const SchedulePause pause(m_schedule);
    frmSetWRFName dialog(window());
    dialog.exec();
}

void RandomPanel::lblWRFolder_OLEDragDrop(const QMimeData* data) {
    // The busy cursor and the paused timers cover the picture count in TakeFolder. Unlike the
    // chooser, a drop keeps WRFileList.
    const BusyCursorGuard busy;
    if (m_schedule)
        m_schedule->PauseSchedule();
    if (const std::optional<std::string> path = AcceptSingleDrop(data, DropTarget::Folder))
        TakeFolder(*path);
    if (m_schedule)
        m_schedule->ResumeSchedule();
}

void RandomPanel::TakeFolder(std::string path) {
    path = WithTrailingSlash(path);
    const int16_t count = CountPictures(path);
    // A folder without pictures is refused with a sound and a message, and WRFolderName and
    // WRFileNum keep their old values.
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

void RandomPanel::lblWRPosition_Click(int i) {
    uint8_t& pos = model().wall.WR.WRPos[i];
    // Toggles between 0 and 1. Any other nonzero value, such as 2, becomes 0.
    pos = pos == 0 ? 1 : 0;
    lblWRPosition[i]->setText(ChangePanel::PositionText(pos));
}

void RandomPanel::chkWRMonSel_Click() {
    // Like the position labels, it tells the next change, not this moment.
    model().wall.WR.WRMonSel = chkWRMonSel->isChecked() ? 1 : 0;
}

// From 1 to 120 minutes this is 60 to 7200 seconds, which fits in int16_t.
void RandomPanel::vscWRInterval_Change(int minutes) {
    lblWRInterval->setText(QString::number(minutes));
    // The countdown bar takes its scale from WRInterval at every tick.
    model().wall.WR.WRInterval = static_cast<int16_t>(minutes * 60);
}

int RandomPanel::IntervalValue() const {
    return -vscWRInterval->value();
}

void RandomPanel::ShowHelpOn(QuickHelpBar* bar) {
    // The lambda runs at each move, so the text follows later folder changes.
    bar->ShowOver(lblWRFolder, [this] { return FolderHelpText(); });
}

QString RandomPanel::FolderHelpText() const {
    const RandomSettings& wr = model().wall.WR;
    // An empty result makes the bar clear itself through ShowText.
    if (wr.WRFolderName.empty())
        return {};
    return QString::fromStdString(wr.WRFolderName) + QStringLiteral("  ﾌｧｲﾙ数：") +
           QString::number(wr.WRFileNum) + QStringLiteral("個");
}

} // namespace zeb
