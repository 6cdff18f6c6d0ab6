/*
 * Builds the "ｺﾝﾄﾛｰﾙﾊﾟﾈﾙ" frame with six push buttons, each carrying a caption and a tooltip. A
 * click on any button is forwarded as `buttonClicked` with the button's index, so the index order
 * here is the order the receiver maps to its pages.
 */
#include "ui/ControlPanelBox.h"

#include "ui/TabControl.h"
#include "ui/Twips.h"

#include <QPushButton>

namespace zeb {

ControlPanelBox::ControlPanelBox(QWidget* parent)
    : QGroupBox(QStringLiteral("ｺﾝﾄﾛｰﾙﾊﾟﾈﾙ"), parent) {
    setObjectName(QStringLiteral("Frame3"));
    TabControl::PlaceOnPage(this, 5400, 480, 1695, 2535);
    const struct {
        const char* caption;
        const char* tip;
    } buttons[6] = {{"画面のﾌﾟﾛﾊﾟﾃｨ", "画面のﾌﾟﾛﾊﾟﾃｨ"}, {"ｱﾌﾟﾘｹｰｼｮﾝ", "ｱﾌﾟﾘｹｰｼｮﾝの追加と削除"},
                    {"ｼｽﾃﾑのﾌﾟﾛﾊﾟﾃｨ", "ｼｽﾃﾑ"},          {"マルチﾒﾃﾞｨｱ", "ﾏﾙﾁﾒﾃﾞｨｱの設定"},
                    {"日付と時刻", "日付と時刻の設定"}, {"ﾏｳｽのﾌﾟﾛﾊﾟﾃｨ", "ﾏｳｽの設定"}};
    // Stacked from top to bottom in index order, centred in the frame.
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(buttons[i].caption), this);
        b->setObjectName(QStringLiteral("cmdCntPanel%1").arg(i));
        b->setToolTip(QString::fromUtf8(buttons[i].tip));
        // Each button is 375 twips tall, starting at 240: button 5 spans 2115 to 2490, inside the
        // frame's 2535.
        PlaceTwips(b, 105, 240 + 375 * i, 1485, 375);
        connect(b, &QPushButton::clicked, this, [this, i] { emit buttonClicked(i); });
        cmdCntPanel[i] = b;
    }
}

} // namespace zeb
