#include "ui/RandomPanel.h"

#include "ui/EventLabel.h"
#include "ui/ProgressBox.h"
#include "ui/TabControl.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace zeb {

namespace {

EventLabel* BoxLabel(QWidget* parent, const QString& name) {
    auto* l = new EventLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

} // namespace

RandomPanel::RandomPanel(QWidget* parent) : QGroupBox(QStringLiteral("ランダム"), parent) {
    setObjectName(QStringLiteral("fraWR"));
    TabControl::PlaceOnPage(this, 120, 3120, 5415, 1335);

    const struct {
        const char* caption;
        int top, width;
    } sources[] = {{"ﾌｫﾙﾀﾞ指定", 240, 1335}, {"自分で登録", 620, 1455}};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(sources[i].caption), this);
        b->setObjectName(QStringLiteral("optWRMode%1").arg(i));
        b->setFont(DesignFont(9.75, true));
        PlaceTwips(b, 100, sources[i].top, sources[i].width, 255);
        optWRMode[i] = b;
    }

    lblWRFolder = BoxLabel(this, QStringLiteral("lblWRFolder"));
    lblWRFolder->setDropTarget(true);
    PlaceTwips(lblWRFolder, 1560, 240, 2415, 255);

    cmdWRFolder = new QPushButton(QStringLiteral("<< 変更"), this);
    cmdWRFolder->setObjectName(QStringLiteral("cmdWRFolder"));
    PlaceTwips(cmdWRFolder, 3960, 240, 855, 255);

    const int positionLeft[] = {4920, 2640};
    const int positionTop[] = {240, 600};
    for (int i = 0; i < 2; ++i) {
        lblWRPosition[i] = BoxLabel(this, QStringLiteral("lblWRPosition%1").arg(i));
        lblWRPosition[i]->setFont(DesignFont(9.75, true));
        lblWRPosition[i]->setAlignment(Qt::AlignCenter);
        PlaceTwips(lblWRPosition[i], positionLeft[i], positionTop[i], 375, 255);
    }

    cmdWRResist = new QPushButton(QStringLiteral("<< 登録"), this);
    cmdWRResist->setObjectName(QStringLiteral("cmdWRResist"));
    PlaceTwips(cmdWRResist, 1560, 600, 975, 255);

    // Sub-folders are never searched; the box stays hidden.
    chkWRSubFolder = new QCheckBox(QStringLiteral("サブフォルダもチェック"), this);
    chkWRSubFolder->setObjectName(QStringLiteral("chkWRSubFolder"));
    chkWRSubFolder->hide();

    lblWR1 = new QLabel(QStringLiteral("切り替える間隔（分）"), this);
    lblWR1->setObjectName(QStringLiteral("lblWR1"));
    lblWR1->move(Px(105), Px(1005));
    lblWR1->adjustSize();

    lblWRInterval = BoxLabel(this, QStringLiteral("lblWRInterval"));
    lblWRInterval->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceTwips(lblWRInterval, 2040, 960, 495, 270);

    vscWRInterval = new QScrollBar(Qt::Vertical, this);
    vscWRInterval->setObjectName(QStringLiteral("vscWRInterval"));
    vscWRInterval->setRange(1, 120);
    vscWRInterval->setSingleStep(1);
    vscWRInterval->setPageStep(1);
    // The up arrow raises the number of minutes.
    vscWRInterval->setInvertedAppearance(true);
    vscWRInterval->setInvertedControls(false);
    PlaceTwips(vscWRInterval, 2520, 960, 255, 270);

    picWRProgress = new ProgressBox(this);
    PlaceTwips(picWRProgress, 3120, 960, 2175, 255);
}

void RandomPanel::ShowFolder() {}

void RandomPanel::cmdWRFolder_Click() {}

} // namespace zeb
