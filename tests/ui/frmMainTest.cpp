/*
 * Checks the main window frmMain through its widgets and the fakes that test::AppHost provides.
 * The tests cover the fixed frame and control layout, the font mapping, the two exit routes, the
 * close box, and where the window opens and is saved. Each test sets fields of the shared model()
 * before building a fresh frmMain. It then reads back the recorded message boxes, sounds, shell
 * calls and the settings file at ProgramSettingsPath(). The fixture fixes the clock and gives only
 * the ExitNoon slot a sound, so every exit path is checked against that one file.
 */
#include "ui/frmMain.h"

#include "HostServices.h"
#include "core/Model.h"
#include "core/ProgramSettings.h"
#include "fakes/AppHost.h"

#include <QAction>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace zeb {
namespace {

class frmMainTest : public ::testing::Test, protected test::AppHost {
  protected:
    frmMainTest() {
        // The clock time and the ExitNoon file go together: every exit check below expects exactly
        // this path to be played and no other slot has a file.
        clock.set(2026, 12, 12, 14, 30);
        model().se.SeFileName[ExitNoon] = "/sounds/bye-noon.wav";
    }
    // Whether the settings were saved is judged only by whether the file exists, so a test must
    // remove the file first for a false result to mean anything.
    bool SettingsWritten() const { return std::filesystem::exists(ProgramSettingsPath()); }
};

TEST_F(frmMainTest, FrameHasTheDesignedCaptionSizeAndControls) {
    frmMain w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zebrine Version1.5"));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);

    const QWidget* client = w.centralWidget();
    ASSERT_NE(client, nullptr);
    // The client area alone is 594 by 338; the outer height check below adds only the menu bar to
    // it.
    EXPECT_EQ(client->size(), QSize(594, 338));
    // Fixed single border: the user cannot resize it.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.size().height(), w.menuBar()->height() + 338);

    const QList<QAction*> menus = w.menuBar()->actions();
    ASSERT_FALSE(menus.isEmpty());
    // The first menu must be the file menu, and mnuFileEnd must be one of its actions, not just
    // some action in the window.
    EXPECT_EQ(menus[0]->text(), QStringLiteral("ﾌｧｲﾙ(&F)"));
    const auto* end = w.findChild<QAction*>("mnuFileEnd");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->text(), QStringLiteral("終了(&X)"));
    EXPECT_TRUE(menus[0]->menu()->actions().contains(const_cast<QAction*>(end)));

    const struct {
        const char* name;
        QString text;
        QRect place;
    } controls[] = {
        {"cmdEnd", QStringLiteral("終了"), QRect(496, 288, 89, 25)},
        {"cmdWndMin", QStringLiteral("最小化"), QRect(496, 256, 89, 25)},
    };
    // Both buttons share the bold 9.75-point font; only their text and geometry differ per entry.
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        const auto* b = w.findChild<QPushButton*>(c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), c.text);
        EXPECT_EQ(b->geometry(), c.place);
        EXPECT_TRUE(b->font().bold());
        EXPECT_DOUBLE_EQ(b->font().pointSizeF(), 9.75);
    }
    const auto* name = w.findChild<QLabel*>("Label8");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Zebrine"));
    EXPECT_TRUE(name->font().italic());
    EXPECT_TRUE(name->font().bold());
    EXPECT_EQ(name->font().pointSize(), 12);
    // The name label is the only control checked for italic and a blue text colour.
    EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST_F(frmMainTest, DesignedFontIsDrawnWithTheInstalledJapaneseFont) {
    InstallFontSubstitutes();
    frmMain w;
    w.show();
    // Without the mapping fontconfig picks DejaVu Sans: other metrics, no Japanese glyphs.
    for (const char* name : {"cmdEnd", "Label8"}) {
        SCOPED_TRACE(name);
        // QFontInfo reports the family actually resolved for drawing, not the one requested, so it
        // shows whether InstallFontSubstitutes took effect.
        EXPECT_EQ(QFontInfo(w.findChild<QWidget*>(name)->font()).family(),
                  QStringLiteral("IPAPGothic"));
    }
}

TEST_F(frmMainTest, ExitCommandsCloseOnlyOnYes) {
    const struct {
        const char* route;
        std::function<void(frmMain&)> invoke;
    } routes[] = {
        {"menu", [](frmMain& w) { w.findChild<QAction*>("mnuFileEnd")->trigger(); }},
        {"button", [](frmMain& w) { w.findChild<QPushButton*>("cmdEnd")->click(); }},
    };
    // Each route starts with no settings file, no recorded sounds and no shown boxes, so the No
    // half and the Yes half are judged on their own.
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        std::filesystem::remove(ProgramSettingsPath());
        sound.played.clear();
        boxes.shown.clear();
        frmMain w;
        w.show();

        // A scripted No must leave the window up, write no settings and play nothing.
        boxes.answers = {IdNo};
        r.invoke(w);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "終了します。よろしいですか？");
        EXPECT_EQ(boxes.shown[0].style, 36);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(SettingsWritten());
        EXPECT_TRUE(sound.played.empty());

        // A second invoke with Yes closes the window, saves the settings and plays the exit sound
        // once.
        boxes.answers = {IdYes};
        r.invoke(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(SettingsWritten());
        EXPECT_EQ(sound.played, std::vector<std::string>{"/sounds/bye-noon.wav"});
    }
}

TEST_F(frmMainTest, CloseBoxUnloadsOnceWithoutAQuestion) {
    model().wnd.WndPlace = 1;
    model().wnd.Left = 1500;
    model().wnd.top = 750;
    frmMain w;
    w.show();
    // With WndPlace 1 the stored place is divided by 15: Left 1500 and top 750 open the window at
    // (100, 50).
    EXPECT_EQ(w.pos(), QPoint(100, 50));
    w.move(120, 64);

    EXPECT_TRUE(w.close());
    EXPECT_TRUE(boxes.shown.empty());
    // The close saves the moved place multiplied by 15 again: (120, 64) becomes Left 1800 and top
    // 960, in the model and in the file.
    EXPECT_EQ(model().wnd.Left, 1800);
    EXPECT_EQ(model().wnd.top, 960);
    const std::string ini = test::ReadBytes(ProgramSettingsPath());
    EXPECT_NE(ini.find("Left=1800"), std::string::npos);
    EXPECT_NE(ini.find("top=960"), std::string::npos);
    EXPECT_EQ(sound.played, std::vector<std::string>{"/sounds/bye-noon.wav"});
    EXPECT_EQ(shell.helpQuits, 1);

    // A second close (a logout signal racing the close box) must not save or play again.
    w.close();
    EXPECT_EQ(sound.played.size(), 1u);
    EXPECT_EQ(shell.helpQuits, 1);
}

TEST_F(frmMainTest, StartPositionFollowsWndPlace) {
    const struct {
        int place, left, top;
        bool centred;
        QPoint at;
    } cases[] = {
        {1, 3000, 1500, false, QPoint(200, 100)},
        {1, -480000, -480000, true, {}},
        {1, 3000, -15, true, {}},
        {0, 3000, 1500, true, {}},
    };
    // The centred cases expect the outer frame centred on a 1920 by 1080 screen. The far-off
    // place, a negative top of -15 and WndPlace 0 all fall back to centring. The place 3000, 1500
    // opens at (200, 100), the same division by 15.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        model().wnd.WndPlace = static_cast<uint8_t>(c.place);
        model().wnd.Left = c.left;
        model().wnd.top = c.top;
        frmMain w;
        // The frame size is used, not the client size, because centring is computed on the outer
        // window.
        const QSize outer = w.frameGeometry().size();
        const QPoint expected =
            c.centred ? QPoint((1920 - outer.width()) / 2, (1080 - outer.height()) / 2) : c.at;
        EXPECT_EQ(w.pos(), expected);
    }
}

TEST_F(frmMainTest, MinimisedWindowIsSavedFarOffSoTheNextStartCentres) {
    frmMain w;
    w.show();
    w.findChild<QPushButton*>("cmdWndMin")->click();
    ASSERT_TRUE(w.isMinimized());
    w.close();
    // A minimised window is stored as -480000 on both axes, the value the start position test
    // shows is centred on the next start.
    EXPECT_EQ(model().wnd.Left, -480000);
    EXPECT_EQ(model().wnd.top, -480000);
}

} // namespace
} // namespace zeb
