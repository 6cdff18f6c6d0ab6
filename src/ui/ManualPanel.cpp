/*
 * Builds the "マニュアル" frame: two sunken, drop-accepting boxes for the manual wallpapers, stacked at
 * tops 240 and 1200 twips, each 1200 by 900 twips. Below them, at 2160, is the centred position
 * label.
 */
#include "ui/ManualPanel.h"

#include "ui/EventLabel.h"
#include "ui/TabControl.h"
#include "ui/Twips.h"

namespace zeb {

ManualPanel::ManualPanel(QWidget* parent) : QGroupBox(QStringLiteral("マニュアル"), parent) {
    setObjectName(QStringLiteral("fraWM"));
    TabControl::PlaceOnPage(this, 5640, 480, 1455, 2535);
    const int tops[] = {240, 1200};
    for (int j = 0; j < 2; ++j) {
        auto* box = new EventLabel(this);
        box->setObjectName(QStringLiteral("picWMWall%1").arg(j));
        box->setFrameShape(QFrame::Panel);
        box->setFrameShadow(QFrame::Sunken);
        box->setDropTarget(true);
        PlaceTwips(box, 120, tops[j], 1200, 900);
        picWMWall[j] = box;
    }
    lblWMPosition = new EventLabel(this);
    lblWMPosition->setObjectName(QStringLiteral("lblWMPosition"));
    lblWMPosition->setFrameShape(QFrame::Panel);
    lblWMPosition->setFrameShadow(QFrame::Sunken);
    lblWMPosition->setAlignment(Qt::AlignCenter);
    PlaceTwips(lblWMPosition, 120, 2160, 1215, 255);
}

void ManualPanel::RefreshThumbnails(bool render) {
    (void)render;
}

void ManualPanel::ShowPosition() {}

} // namespace zeb
