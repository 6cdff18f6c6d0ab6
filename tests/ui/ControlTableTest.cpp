/*
 * Checks windows against their own layout tables. Each ControlSpec row gives a container, a count
 * of numbered controls, a place stepped down by step per index, a caption and a font.
 * ExpectAsDesigned finds every control a row names and compares its parent, position, size,
 * caption and font with the row. The tests show frmMain with its panels and each dialog before
 * checking them. They also rebuild the menu bar and menus from frmMain::Menus to compare item
 * order, separators and checkability.
 */
#include "ui/kit/ControlTable.h"

#include "FindControl.h"
#include "core/Model.h"
#include "fakes/AppHost.h"
#include "ui/dialogs/frmOption.h"
#include "ui/dialogs/frmSaveTitle.h"
#include "ui/dialogs/frmSetPlace.h"
#include "ui/dialogs/frmSetWMulti.h"
#include "ui/dialogs/frmSetWRFName.h"
#include "ui/dialogs/frmSetWTime.h"
#include "ui/dialogs/frmTitle.h"
#include "ui/dialogs/frmVer.h"
#include "ui/dialogs/frmWallOption.h"
#include "ui/frmMain.h"
#include "ui/kit/TabControl.h"
#include "ui/kit/Twips.h"
#include "ui/panels/ChangePanel.h"
#include "ui/panels/ControlPanelBox.h"
#include "ui/panels/ManualPanel.h"
#include "ui/panels/ModePanel.h"
#include "ui/panels/RandomPanel.h"
#include "ui/panels/SoundPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace zeb {
namespace {

using test::Find;
using test::FindAt;

// Returns the text shown by a button, label or group box; any other widget gives an empty string,
// so a table caption on another kind of widget fails the compare.
QString Caption(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return {};
}

// Holds every row of a window's table against the controls the window shows
// once it is up: container, place, caption and font.
void ExpectAsDesigned(QWidget* root, std::span<const ControlSpec> table) {
    for (const ControlSpec& spec : table) {
        // A null container means the control sits directly on the root passed in.
        QWidget* container =
            spec.container ? root->findChild<QWidget*>(QString::fromUtf8(spec.container)) : root;
        // A missing container ends the whole check, since none of its controls could be placed.
        ASSERT_NE(container, nullptr) << spec.container;
        // The design counts a tab page's controls from the tab control's corner.
        QWidget* origin = qobject_cast<TabControl*>(container->parentWidget())
                              ? container->parentWidget()
                              : container;
        for (int i = 0; i < spec.count; ++i) {
            const QString name = ControlName(spec, i);
            SCOPED_TRACE(name.toStdString());
            QWidget* w = root->findChild<QWidget*>(name);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->parentWidget(), container);
            // Index i sits step below index 0: with a top of 120 and a step of 300, index 2 sits
            // at 720 before Px converts it.
            const int top = spec.place.top + spec.step * i;
            EXPECT_EQ(w->mapTo(origin, QPoint(0, 0)), QPoint(Px(spec.place.left), Px(top)));
            // A zero width means the control keeps its own size hint rather than a fixed box.
            if (spec.place.width == 0) {
                EXPECT_EQ(w->size(), w->sizeHint());
            } else {
                EXPECT_EQ(w->size(), QSize(Px(spec.place.width), Px(spec.place.height)));
            }
            // An empty caption string skips the caption check.
            if (*spec.caption) {
                EXPECT_EQ(Caption(w), QString::fromUtf8(spec.caption));
            }
            // Only rows with a positive point size check the font; the others keep whatever font
            // they inherit.
            if (spec.font.points > 0) {
                EXPECT_EQ(w->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
                EXPECT_DOUBLE_EQ(w->font().pointSizeF(), spec.font.points);
                EXPECT_EQ(w->font().bold(), spec.font.bold);
                EXPECT_EQ(w->font().italic(), spec.font.italic);
                EXPECT_EQ(w->font().underline(), spec.font.underline);
            }
        }
    }
}

class ControlTableTest : public ::testing::Test, protected test::AppHost {};

TEST_F(ControlTableTest, MainWindowAndItsPanelsStandWhereTheirTablesPutThem) {
    // With the clock shown the quick-help bar keeps its designed width.
    model().app.ClockView = 1;
    frmMain w;
    w.show();
    // frmMain's own table is measured from its central widget, and each panel's table from that
    // panel.
    ExpectAsDesigned(w.centralWidget(), frmMain::Controls());
    ExpectAsDesigned(Find<ChangePanel>(w, "fraWC"), ChangePanel::Controls());
    ExpectAsDesigned(Find<RandomPanel>(w, "fraWR"), RandomPanel::Controls());
    ExpectAsDesigned(Find<ManualPanel>(w, "fraWM"), ManualPanel::Controls());
    ExpectAsDesigned(Find<ModePanel>(w, "fraWMode"), ModePanel::Controls());
    ExpectAsDesigned(Find<SoundPanel>(w, "Frame2"), SoundPanel::Controls());
    ExpectAsDesigned(Find<ControlPanelBox>(w, "Frame3"), ControlPanelBox::Controls());
}

TEST_F(ControlTableTest, DialogsStandWhereTheirTablesPutThem) {
    model().app.CarryNum = 1234;
    {
        frmOption d(nullptr);
        d.show();
        ExpectAsDesigned(&d, frmOption::Controls());
    }
    {
        // The launch count's label is sized to the text it shows.
        frmVer d(nullptr);
        d.show();
        ExpectAsDesigned(&d, frmVer::Controls());
    }
    {
        frmTitle d({});
        d.show();
        ExpectAsDesigned(&d, frmTitle::Controls());
    }
    {
        frmSetWTime d(nullptr);
        d.show();
        ExpectAsDesigned(&d, frmSetWTime::Controls());
    }
    {
        // With a file of its own the slot's cells are usable.
        model().wall.WC[2].WCFileName = "/pics/own.jpg";
        frmSetWMulti d(nullptr, WallModeChange, 2);
        d.show();
        ExpectAsDesigned(&d, frmSetWMulti::Controls());
    }
    {
        frmSetPlace d(nullptr);
        d.show();
        ExpectAsDesigned(&d, frmSetPlace::Controls());
    }
    {
        frmSetWRFName d(nullptr);
        d.show();
        ExpectAsDesigned(&d, frmSetWRFName::Controls());
    }
    {
        frmWallOption d(nullptr, 0);
        d.show();
        ExpectAsDesigned(&d, frmWallOption::Controls());
    }
    {
        frmSaveTitle d(nullptr);
        d.show();
        ExpectAsDesigned(&d, frmSaveTitle::Controls());
    }
}

TEST_F(ControlTableTest, MenuBarAndPopUpsFollowTheMenuTable) {
    frmMain w;
    // Rebuild the expected menus from the table: the bar's menus in order, each
    // with its items and separators in order; pop-ups never in the bar.
    QStringList bar;
    QList<std::pair<QString, QStringList>> menus;
    for (const MenuSpec& spec : frmMain::Menus()) {
        // Each level 0 row starts a menu, and later rows add their captions to the last menu
        // started; pop-ups start a menu but stay out of the bar.
        if (spec.level == 0) {
            if (!spec.popUp)
                bar << QString::fromUtf8(spec.caption);
            menus.append({QString::fromUtf8(spec.name), {}});
        } else {
            menus.last().second << QString::fromUtf8(spec.caption);
        }
    }
    QStringList shown;
    for (QAction* a : w.menuBar()->actions())
        shown << a->text();
    EXPECT_EQ(shown, bar);
    for (const auto& [name, items] : menus) {
        SCOPED_TRACE(name.toStdString());
        auto* menu = w.findChild<QMenu*>(name);
        ASSERT_NE(menu, nullptr);
        QStringList actual;
        for (QAction* a : menu->actions())
            actual << (a->isSeparator() ? QStringLiteral("-") : a->text());
        EXPECT_EQ(actual, items);
    }
    for (const MenuSpec& spec : frmMain::Menus()) {
        // Top-level rows and rows without a name are skipped; every named item must exist as an
        // action whose checkable flag matches the table.
        if (spec.level == 0 || !*spec.name)
            continue;
        SCOPED_TRACE(spec.name);
        auto* item = w.findChild<QAction*>(QString::fromUtf8(spec.name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isCheckable(), spec.checkable);
    }
}

} // namespace
} // namespace zeb
