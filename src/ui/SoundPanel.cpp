/*
 * Builds the sound-effects page: nine rows, each a radio button and a file label, with one path
 * per sound event kept in the model's se.SeFileName. SelectedSoundEvent in the run state says
 * which row the test, change and no-sound buttons act on. The radio buttons, label clicks and
 * double clicks set it, while a drop writes straight into its own row. Every change to a path goes
 * through ShowSound to update that row's label.
 */
#include "ui/SoundPanel.h"

#include "core/Model.h"
#include "core/SoundEffects.h"
#include "platform/FileChoosers.h"
#include "ui/DropRules.h"
#include "ui/EventLabel.h"
#include "ui/TabControl.h"
#include "ui/Twips.h"

#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>

namespace zeb {

SoundPanel::SoundPanel(QWidget* parent) : QGroupBox(QStringLiteral("効果音の設定"), parent) {
    setObjectName(QStringLiteral("Frame2"));
    TabControl::PlaceOnPage(this, 120, 480, 5175, 3975);
    const char* const captions[9] = {"起動（朝）", "起動（昼）",   "起動（夜）",
                                     "終了（朝）", "終了（昼）",   "終了（夜）",
                                     "ＯＫ",       "Ｃａｎｃｅｌ", "エラー"};
    for (int n = 0; n < 9; ++n) {
        // Rows sit 360 twips apart from 240: row 8 starts at 3120 and ends at 3375, just above the
        // buttons at 3480.
        const int top = 240 + 360 * n;
        auto* b = new QRadioButton(QString::fromUtf8(captions[n]), this);
        b->setObjectName(QStringLiteral("optMSetSelect%1").arg(n));
        PlaceTwips(b, 120, top, 1080, 255);
        optMSetSelect[n] = b;

        auto* l = new EventLabel(this);
        l->setObjectName(QStringLiteral("lblBgmFname%1").arg(n));
        l->setFrameShape(QFrame::Box);
        l->setDropTarget(true);
        PlaceTwips(l, 1200, top, 3855, 255);
        lblBgmFname[n] = l;
    }
    // The buttons act on the first row until another is chosen.
    optMSetSelect[0]->setChecked(true);
    model().run.SelectedSoundEvent = 0;

    cmdBgmDel = new QPushButton(QStringLiteral("サウンドなし"), this);
    cmdBgmDel->setObjectName(QStringLiteral("cmdBgmDel"));
    PlaceTwips(cmdBgmDel, 1200, 3480, 1335, 360);
    cmdBgmTest = new QPushButton(QStringLiteral("テスト"), this);
    cmdBgmTest->setObjectName(QStringLiteral("cmdBgmTest"));
    PlaceTwips(cmdBgmTest, 2880, 3480, 975, 360);
    cmdBgmRegst = new QPushButton(QStringLiteral("変更"), this);
    cmdBgmRegst->setObjectName(QStringLiteral("cmdBgmRegst"));
    PlaceTwips(cmdBgmRegst, 3960, 3480, 975, 360);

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

void SoundPanel::ShowSounds() {
    for (int n = 0; n < SoundEventCount; ++n)
        ShowSound(n);
}

void SoundPanel::ShowSound(int n) {
    const QString path = QString::fromStdString(model().se.SeFileName[n]);
    // An empty path shows （なし） with an empty tooltip; otherwise the full path is both text and
    // tooltip.
    lblBgmFname[n]->setText(path.isEmpty() ? QStringLiteral("（なし）") : path);
    lblBgmFname[n]->setToolTip(path);
}

void SoundPanel::optMSetSelect_Click(int n) {
    model().run.SelectedSoundEvent = static_cast<uint8_t>(n);
}

// A single click selects the row for the buttons but leaves the radio button as it was.
void SoundPanel::lblBgmFname_Click(int n) {
    model().run.SelectedSoundEvent = static_cast<uint8_t>(n);
}

void SoundPanel::lblBgmFname_DblClick(int n) {
    model().run.SelectedSoundEvent = static_cast<uint8_t>(n);
    // The double click also checks the row's radio so the display matches, then opens the chooser
    // for that row.
    optMSetSelect[n]->setChecked(true);
    cmdBgmRegst_Click();
}

void SoundPanel::cmdBgmTest_Click() {
    PlaySoundFile(model().se.SeFileName[model().run.SelectedSoundEvent], 0);
}

void SoundPanel::cmdBgmRegst_Click() {
    const std::string path = ChooseOpenFile(kSoundFileFilter, CurrentFolder());
    // A cancelled chooser returns an empty path and keeps the old sound.
    if (path.empty())
        return;
    const int n = model().run.SelectedSoundEvent;
    model().se.SeFileName[n] = path;
    ShowSound(n);
}

void SoundPanel::cmdBgmDel_Click() {
    const int n = model().run.SelectedSoundEvent;
    model().se.SeFileName[n].clear();
    ShowSound(n);
}

void SoundPanel::lblBgmFname_OLEDragDrop(int n, const QMimeData* data) {
    // The drop goes to the row it landed on, not the selected one, and leaves the selection
    // unchanged; a drop AcceptSingleDrop refuses changes nothing.
    const std::optional<std::string> path = AcceptSingleDrop(data, DropTarget::Sound);
    if (!path)
        return;
    model().se.SeFileName[n] = *path;
    ShowSound(n);
}

} // namespace zeb
