/*
 * Builds the three wallpaper-mode radio buttons and reports each click as modeClicked(index).
 * ShowMode sets the checked button in code; because setChecked does not emit clicked, showing a
 * mode never sends modeClicked back.
 */
#include "ui/panels/ModePanel.h"

#include <QRadioButton>

namespace zeb {

namespace {

constexpr ControlFont kMode{9, true};

constexpr ControlSpec kControls[] = {
    {"optWMode0", ControlKind::Option, {120, 240, 1215, 255}, "切り替え", kMode},
    {"optWMode1", ControlKind::Option, {120, 600, 1215, 255}, "ランダム", kMode},
    {"optWMode2", ControlKind::Option, {120, 960, 1300, 255}, "マニュアル", kMode},
};

} // namespace

std::span<const ControlSpec> ModePanel::Controls() {
    return kControls;
}

ModePanel::ModePanel(QWidget* parent) : QGroupBox(parent) {
    BuildControls(this, kControls).fill(optWMode, "optWMode");
    // Three buttons, matching the three specs and the indexes 0 to 2 that modeClicked reports.
    for (int i = 0; i < 3; ++i)
        connect(optWMode[i], &QRadioButton::clicked, this, [this, i] { emit modeClicked(i); });
}

void ModePanel::ShowMode(int m) {
    // Checking one button unchecks the other two, because radio buttons with the same parent are
    // auto-exclusive in Qt.
    optWMode[size_t(m)]->setChecked(true);
}

} // namespace zeb
