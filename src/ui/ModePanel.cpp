/*
 * Builds the "モード" frame's three radio buttons, top to bottom. A click on button i is forwarded as
 * `modeClicked(i)`.
 */
#include "ui/ModePanel.h"

#include "ui/TabControl.h"
#include "ui/Twips.h"

#include <QRadioButton>

namespace zeb {

ModePanel::ModePanel(QWidget* parent) : QGroupBox(QStringLiteral("モード"), parent) {
    setObjectName(QStringLiteral("fraWMode"));
    TabControl::PlaceOnPage(this, 5640, 3120, 1455, 1335);
    const struct {
        const char* caption;
        int top;
        int width;
    } buttons[] = {{"切り替え", 240, 1215}, {"ランダム", 600, 1215}, {"マニュアル", 960, 1300}};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(buttons[i].caption), this);
        b->setObjectName(QStringLiteral("optWMode%1").arg(i));
        b->setFont(DesignFont(9, true));
        PlaceTwips(b, 120, buttons[i].top, buttons[i].width, 255);
        connect(b, &QRadioButton::clicked, this, [this, i] { emit modeClicked(i); });
        optWMode[i] = b;
    }
}

} // namespace zeb
