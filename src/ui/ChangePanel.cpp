#include "ui/ChangePanel.h"

#include "ui/EventLabel.h"
#include "ui/TabControl.h"
#include "ui/Twips.h"

namespace zeb {

namespace {

EventLabel* RowLabel(QWidget* parent, const QString& name, int index) {
    auto* l = new EventLabel(parent);
    l->setObjectName(QStringLiteral("%1%2").arg(name).arg(index));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

} // namespace

ChangePanel::ChangePanel(QWidget* parent) : QGroupBox(QStringLiteral("切り替え"), parent) {
    setObjectName(QStringLiteral("fraWC"));
    TabControl::PlaceOnPage(this, 120, 480, 5415, 2535);

    const struct {
        const char* caption;
        int left, top, width, height;
    } headings[] = {{"File", 120, 200, 1095, 135},
                    {"Day", 3720, 180, 495, 160},
                    {"Time", 4250, 200, 495, 135}};
    for (int i = 0; i < 3; ++i) {
        auto* h = new QLabel(QString::fromUtf8(headings[i].caption), this);
        h->setObjectName(QStringLiteral("lblWC%1").arg(i));
        h->setFont(DesignFont(8.25, true));
        h->setAttribute(Qt::WA_TranslucentBackground);
        PlaceTwips(h, headings[i].left, headings[i].top, headings[i].width, headings[i].height);
        lblWC[i] = h;
    }
    for (int i = 0; i < 6; ++i) {
        const int top = 360 + 360 * i;
        lblWCFName[i] = RowLabel(this, QStringLiteral("lblWCFName"), i);
        lblWCFName[i]->setDropTarget(true);
        PlaceTwips(lblWCFName[i], 120, top, 3555, 255);

        lblWCTime[i] = RowLabel(this, QStringLiteral("lblWCTime"), i);
        lblWCTime[i]->setFont(DesignFont(9.75, false));
        lblWCTime[i]->setAlignment(Qt::AlignCenter);
        PlaceTwips(lblWCTime[i], 3720, top, 1150, 255);

        lblWCPosition[i] = RowLabel(this, QStringLiteral("lblWCPosition"), i);
        lblWCPosition[i]->setFont(DesignFont(9.75, true));
        lblWCPosition[i]->setAlignment(Qt::AlignCenter);
        PlaceTwips(lblWCPosition[i], 4920, top, 375, 255);
    }
}

} // namespace zeb
