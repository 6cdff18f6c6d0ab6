#include "ui/panels/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>
#include <gtest/gtest.h>

namespace zeb {
namespace {

// A window with a tray menu whose items differ in state, as a host must show them.
struct TrayWindow {
    TrayWindow() {
        menu.addAction(QStringLiteral("元の大きさに戻す(&M)"));
        menu.addSeparator();
        QAction* off = menu.addAction(QStringLiteral("終了(&X)"));
        off->setEnabled(false);
    }
    QWidget window;
    QMenu menu{&window};
};

QList<QAction*> Exported(const TrayIcon& tray) {
    QApplication::processEvents();
    QMenu* exported = tray.icon()->contextMenu();
    return exported ? exported->actions() : QList<QAction*>{};
}

// A StatusNotifierItem host shows the menu the icon exports, so it holds the tray
// menu's own actions (same order, captions and states) while the window is in the
// tray, and nothing while it is on the screen, where a right click opens nothing.
TEST(TrayIconTest, StatusNotifierHostGetsTheTrayMenuOnlyWhileTheWindowIsInTheTray) {
    TrayWindow w;
    TrayIcon tray(QIcon(), QStringLiteral("Zebrine"), nullptr, TrayIcon::Host::StatusNotifier);
    tray.SetWindow(&w.window, &w.menu);
    ASSERT_NE(tray.icon()->contextMenu(), nullptr);
    ASSERT_NE(tray.icon()->contextMenu(), &w.menu);

    EXPECT_EQ(Exported(tray), w.menu.actions()) << "hidden behind the icon from the start";
    w.window.show();
    EXPECT_TRUE(Exported(tray).isEmpty()) << "on the screen";
    w.window.showMinimized();
    EXPECT_EQ(Exported(tray), w.menu.actions()) << "minimised";
    w.window.showNormal();
    EXPECT_TRUE(Exported(tray).isEmpty()) << "restored";
    w.window.hide();
    EXPECT_EQ(Exported(tray), w.menu.actions()) << "hidden";
}

// An XEmbed tray reports the right click, and the window opens its menu itself.
TEST(TrayIconTest, XEmbedTrayGetsNoMenuOfItsOwn) {
    TrayWindow w;
    TrayIcon tray(QIcon(), QStringLiteral("Zebrine"), nullptr, TrayIcon::Host::XEmbed);
    tray.SetWindow(&w.window, &w.menu);
    EXPECT_EQ(tray.icon()->contextMenu(), nullptr);
}

} // namespace
} // namespace zeb
