/*
 * Builds the six buttons from kControls and fills cmdCntPanel with them. Each button gets a
 * tooltip and reports its click as buttonClicked(index); what opens is left to the listener.
 */
#include "ui/panels/ControlPanelBox.h"

#include <QPushButton>
#include <iterator>

namespace zeb {

namespace {

// Stacked from top to bottom in index order, centred in the frame.
constexpr ControlSpec kControls[] = {
    {"cmdCntPanel0", ControlKind::Button, {105, 240, 1485, 375}, "画面のﾌﾟﾛﾊﾟﾃｨ"},
    {"cmdCntPanel1", ControlKind::Button, {105, 615, 1485, 375}, "ｱﾌﾟﾘｹｰｼｮﾝ"},
    {"cmdCntPanel2", ControlKind::Button, {105, 990, 1485, 375}, "ｼｽﾃﾑのﾌﾟﾛﾊﾟﾃｨ"},
    {"cmdCntPanel3", ControlKind::Button, {105, 1365, 1485, 375}, "マルチﾒﾃﾞｨｱ"},
    {"cmdCntPanel4", ControlKind::Button, {105, 1740, 1485, 375}, "日付と時刻"},
    {"cmdCntPanel5", ControlKind::Button, {105, 2115, 1485, 375}, "ﾏｳｽのﾌﾟﾛﾊﾟﾃｨ"},
};

} // namespace

std::span<const ControlSpec> ControlPanelBox::Controls() {
    return kControls;
}

ControlPanelBox::ControlPanelBox(QWidget* parent) : QGroupBox(parent) {
    BuildControls(this, kControls).fill(cmdCntPanel, "cmdCntPanel");
    // The tooltips are in the same order as the buttons; index i describes button i.
    const char* const tips[] = {"画面のﾌﾟﾛﾊﾟﾃｨ",  "ｱﾌﾟﾘｹｰｼｮﾝの追加と削除", "ｼｽﾃﾑ",
                                "ﾏﾙﾁﾒﾃﾞｨｱの設定", "日付と時刻の設定",      "ﾏｳｽの設定"};
    // The build stops if the tooltip count and the button array size ever differ, so the loop
    // can't run past either.
    static_assert(std::size(tips) == std::tuple_size_v<decltype(cmdCntPanel)>);
    for (int i = 0; i < int(std::size(tips)); ++i) {
        cmdCntPanel[i]->setToolTip(QString::fromUtf8(tips[i]));
        // i is captured by value so each button emits its own index.
        connect(cmdCntPanel[i], &QPushButton::clicked, this, [this, i] { emit buttonClicked(i); });
    }
}

} // namespace zeb
