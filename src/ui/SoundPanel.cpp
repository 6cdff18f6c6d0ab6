#include "ui/SoundPanel.h"

#include "ui/EventLabel.h"
#include "ui/TabControl.h"
#include "ui/Twips.h"

#include <QPushButton>
#include <QRadioButton>

namespace zeb {

SoundPanel::SoundPanel(QWidget* parent) : QGroupBox(QStringLiteral("効果音の設定"), parent) {
    setObjectName(QStringLiteral("Frame2"));
    TabControl::PlaceOnPage(this, 120, 480, 5175, 3975);
    const char* const captions[9] = {"起動（朝）", "起動（昼）", "起動（夜）",
                                     "終了（朝）", "終了（昼）", "終了（夜）",
                                     "ＯＫ",       "Ｃａｎｃｅｌ", "エラー"};
    for (int n = 0; n < 9; ++n) {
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
    optMSetSelect[0]->setChecked(true);

    cmdBgmDel = new QPushButton(QStringLiteral("サウンドなし"), this);
    cmdBgmDel->setObjectName(QStringLiteral("cmdBgmDel"));
    PlaceTwips(cmdBgmDel, 1200, 3480, 1335, 360);
    cmdBgmTest = new QPushButton(QStringLiteral("テスト"), this);
    cmdBgmTest->setObjectName(QStringLiteral("cmdBgmTest"));
    PlaceTwips(cmdBgmTest, 2880, 3480, 975, 360);
    cmdBgmRegst = new QPushButton(QStringLiteral("変更"), this);
    cmdBgmRegst->setObjectName(QStringLiteral("cmdBgmRegst"));
    PlaceTwips(cmdBgmRegst, 3960, 3480, 975, 360);
}

} // namespace zeb
