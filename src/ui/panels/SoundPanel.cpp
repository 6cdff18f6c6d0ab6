/*
 * Lays out nine rows, one per sound event, each with an option button and a file label, and three
 * buttons below that act on the selected row. The selected row is held in
 * model().run.SelectedSoundEvent, which clicks on buttons or labels set. The buttons and drops
 * write model().se.SeFileName and then redraw only the affected row through ShowSound.
 */
#include "ui/panels/SoundPanel.h"

#include "core/Model.h"
#include "core/SoundEffects.h"
#include "platform/FileChoosers.h"
#include "ui/kit/DropRules.h"
#include "ui/kit/EventLabel.h"

#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace zeb {

namespace {

// This is the step between the nine file labels, and it equals the spacing of the option buttons'
// tops (240, 600 and on to 3120).
constexpr int kRowStep = 360;

constexpr ControlSpec kControls[] = {
    {"optMSetSelect0", ControlKind::Option, {120, 240, 1080, 255}, "起動（朝）"},
    {"optMSetSelect1", ControlKind::Option, {120, 600, 1080, 255}, "起動（昼）"},
    {"optMSetSelect2", ControlKind::Option, {120, 960, 1080, 255}, "起動（夜）"},
    {"optMSetSelect3", ControlKind::Option, {120, 1320, 1080, 255}, "終了（朝）"},
    {"optMSetSelect4", ControlKind::Option, {120, 1680, 1080, 255}, "終了（昼）"},
    {"optMSetSelect5", ControlKind::Option, {120, 2040, 1080, 255}, "終了（夜）"},
    {"optMSetSelect6", ControlKind::Option, {120, 2400, 1080, 255}, "ＯＫ"},
    {"optMSetSelect7", ControlKind::Option, {120, 2760, 1080, 255}, "Ｃａｎｃｅｌ"},
    {"optMSetSelect8", ControlKind::Option, {120, 3120, 1080, 255}, "エラー"},
    ControlSpec{"lblBgmFname", ControlKind::BoxedLabel, {1200, 240, 3855, 255}}.array(9, kRowStep),
    {"cmdBgmDel", ControlKind::Button, {1200, 3480, 1335, 360}, "サウンドなし"},
    {"cmdBgmTest", ControlKind::Button, {2880, 3480, 975, 360}, "テスト"},
    {"cmdBgmRegst", ControlKind::Button, {3960, 3480, 975, 360}, "変更"},
};

} // namespace

std::span<const ControlSpec> SoundPanel::Controls() {
    return kControls;
}

SoundPanel::SoundPanel(QWidget* parent) : QGroupBox(parent) {
    const ControlSet controls = BuildControls(this, kControls);
    controls.fill(optMSetSelect, "optMSetSelect");
    controls.fill(lblBgmFname, "lblBgmFname");
    for (EventLabel* l : lblBgmFname)
        l->setDropTarget(true);
    cmdBgmDel = controls.get<QPushButton>("cmdBgmDel");
    cmdBgmTest = controls.get<QPushButton>("cmdBgmTest");
    cmdBgmRegst = controls.get<QPushButton>("cmdBgmRegst");
    // The buttons act on the first row until another is chosen.
    optMSetSelect[0]->setChecked(true);
    // The model is set together with the check so the selection and the buttons agree before any
    // click. It is not read from saved settings.
    model().run.SelectedSoundEvent = 0;

    for (int n = 0; n < 9; ++n) {
        connect(optMSetSelect[n], &QRadioButton::clicked, this,
                [this, n] { optMSetSelect_Click(n); });
        connect(lblBgmFname[n], &EventLabel::clicked, this, [this, n] { lblBgmFname_Click(n); });
        connect(lblBgmFname[n], &EventLabel::doubleClicked, this,
                [this, n] { lblBgmFname_DblClick(n); });
        connect(lblBgmFname[n], &EventLabel::dropped, this,
                [this, n](const QMimeData* data) { lblBgmFname_OLEDragDrop(n, data); });
    }
    connect(cmdBgmTest, &QPushButton::clicked, this, [this] { cmdBgmTest_Click(); });
    connect(cmdBgmRegst, &QPushButton::clicked, this, [this] { cmdBgmRegst_Click(); });
    connect(cmdBgmDel, &QPushButton::clicked, this, [this] { cmdBgmDel_Click(); });
}

void SoundPanel::CancelOnEscape(QWidget* window) {
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    // Esc triggers click, so it runs through the same clicked connection as the mouse and clears
    // the selected row's file.
    connect(esc, &QShortcut::activated, cmdBgmDel, &QPushButton::click);
}

void SoundPanel::ShowSounds() {
    for (int n = 0; n < SoundEventCount; ++n)
        ShowSound(n);
}

void SoundPanel::ShowSound(int n) {
    const QString path = QString::fromStdString(model().se.SeFileName[n]);
    // An empty path also gives an empty tooltip, so the row shows no tooltip.
    lblBgmFname[n]->setText(path.isEmpty() ? QStringLiteral("（なし）") : path);
    lblBgmFname[n]->setToolTip(path);
}

void SoundPanel::optMSetSelect_Click(int n) {
    model().run.SelectedSoundEvent = static_cast<uint8_t>(n);
}

void SoundPanel::lblBgmFname_Click(int n) {
    model().run.SelectedSoundEvent = static_cast<uint8_t>(n);
}

void SoundPanel::lblBgmFname_DblClick(int n) {
    model().run.SelectedSoundEvent = static_cast<uint8_t>(n);
    // The button is checked first so the option buttons show the row that the chooser is about to
    // write.
    optMSetSelect[n]->setChecked(true);
    cmdBgmRegst_Click();
}

void SoundPanel::cmdBgmTest_Click() {
    PlaySoundFile(model().se.SeFileName[model().run.SelectedSoundEvent], 0);
}

void SoundPanel::cmdBgmRegst_Click() {
    const std::string path = ChooseOpenFile(kSoundFileFilter, CurrentFolder());
    // An empty result leaves the row's file unchanged.
    if (path.empty())
        return;
    const int n = model().run.SelectedSoundEvent;
    model().se.SeFileName[n] = path;
    ShowSound(n);
}

void SoundPanel::cmdBgmDel_Click() {
    const int n = model().run.SelectedSoundEvent;
    // The entry is emptied in place, so the table keeps its nine entries and ShowSound shows （なし）.
    model().se.SeFileName[n].clear();
    ShowSound(n);
}

void SoundPanel::lblBgmFname_OLEDragDrop(int n, const QMimeData* data) {
    // The drop writes to row n, not the selected row, and does not change the selection.
    const std::optional<std::string> path = AcceptSingleDrop(data, DropTarget::Sound);
    if (!path)
        return;
    model().se.SeFileName[n] = *path;
    ShowSound(n);
}

} // namespace zeb
