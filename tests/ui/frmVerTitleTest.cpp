/*
 * Covers the version dialog and the title splash shown at start. The frmVer tests check the launch
 * count and fixed texts, the icon's message box, the mail label handing a mailto document to the
 * launcher, the OK sound, and that the Help menu drops the main window's stay-on-top flag while
 * the dialog is modal and restores it afterwards. The frmTitle tests set the host clock to pick
 * the start sound by hour, sample the background gradient, and check that a click or the 2000 ms
 * single-shot timer calls the show-main callback exactly once.
 */
#include "FindControl.h"
#include "core/Model.h"
#include "fakes/AppHost.h"
#include "ui/ModalDriver.h"
#include "ui/dialogs/frmTitle.h"
#include "ui/dialogs/frmVer.h"
#include "ui/frmMain.h"
#include "ui/kit/EventLabel.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace zeb {
namespace {

using test::Find;
using test::FindAt;

class frmVerTest : public ::testing::Test, protected test::AppHost {};

TEST_F(frmVerTest, ShowsTheLaunchesOfThisRunAndTheFixedTexts) {
    // Each count is built into the label text, so both one and two digits are checked.
    for (int launches : {1, 12}) {
        model().app.CarryNum = launches;
        frmVer d(nullptr);
        EXPECT_EQ(Find<QLabel>(d, "lblCarryNum")->text(), QStringLiteral("今回で ") +
                                                              QString::number(launches) +
                                                              QStringLiteral("回起動しました"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("ばぁーじょん情報"));
        EXPECT_EQ(Find<QLabel>(d, "lblTool")->text(), QStringLiteral("らんだむぜぶりーぬ"));
        EXPECT_EQ(Find<QLabel>(d, "lblTitle")->text(), QStringLiteral("Zebrine"));
        EXPECT_EQ(Find<QLabel>(d, "lblVer")->text(), QStringLiteral("Version 1.5"));
        EXPECT_EQ(Find<QLabel>(d, "lblLastUpDate")->text(),
                  QStringLiteral("LastUpDate 1998/11/16"));
        EXPECT_EQ(Find<EventLabel>(d, "lblMail")->text(), QStringLiteral("メールを送る"));
        EXPECT_EQ(Find<QPushButton>(d, "cmdOK")->text(), QStringLiteral("OK"));
        EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    }
}

TEST_F(frmVerTest, IconAnswersMailLinkOpensTheMailProgramAndOkSounds) {
    model().se.SeFileName[SoundOk] = "ok.wav";
    frmVer d(nullptr);
    d.show();
    // The icon click gives one box with style 0.
    QTest::mouseClick(Find<EventLabel>(d, "Image1"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "あれっ！？見つかっちゃった！(^^)ゞ");
    EXPECT_EQ(boxes.shown[0].title, "見つかっちゃった！");
    EXPECT_EQ(boxes.shown[0].style, 0);

    // The mail label passes a mailto document to the launcher rather than starting a program.
    QTest::mouseClick(Find<EventLabel>(d, "lblMail"), Qt::LeftButton);
    EXPECT_EQ(launcher.documents, std::vector<std::string>{"mailto:zebrine@example.org"});
    EXPECT_TRUE(launcher.programs.empty());

    Find<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(sound.played, std::vector<std::string>{"ok.wav"});
}

TEST_F(frmVerTest, HelpMenuOpensItWithTheMainWindowOutOfTheTopBand) {
    // With WndFrontView 1 the window stays on top except while the dialog is modal.
    model().app.WndFrontView = 1;
    model().app.CarryNum = 3;
    frmMain w;
    w.show();
    bool opened = false;
    test::WhenModal<frmVer>([&](frmVer& d) {
        opened = true;
        EXPECT_EQ(Find<QLabel>(d, "lblCarryNum")->text(), QStringLiteral("今回で 3回起動しました"));
        EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        d.close();
    });
    Find<QAction>(w, "mnuHelpVer")->trigger();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

class frmTitleTest : public ::testing::Test, protected test::AppHost {
  protected:
    frmTitleTest() {
        model().se.SeFileName[StartMorning] = "morning.wav";
        model().se.SeFileName[StartNoon] = "noon.wav";
        model().se.SeFileName[StartNight] = "night.wav";
    }
};

// 7 gives the morning sound, 10 the noon sound, and both 4 and 20 the night sound. Building the
// title reads the clock into ClockNow.Hour.
TEST_F(frmTitleTest, PlaysTheStartSoundOfTheHoursBand) {
    const struct {
        int hour;
        const char* sound;
    } cases[] = {{7, "morning.wav"}, {4, "night.wav"}, {10, "noon.wav"}, {20, "night.wav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hour);
        sound.played.clear();
        clock.set(2026, 12, 13, c.hour, 30);
        frmTitle title({});
        EXPECT_EQ(model().run.ClockNow.Hour, c.hour);
        EXPECT_EQ(sound.played, std::vector<std::string>{c.sound});
    }
}

TEST_F(frmTitleTest, BlueGradientAndWhiteTexts) {
    frmTitle title({});
    EXPECT_EQ(title.size(), QSize(312, 168));
    EXPECT_EQ(Find<QLabel>(title, "lblTitle")->text(), QStringLiteral("Zebrine"));
    EXPECT_EQ(Find<QLabel>(title, "lblVer")->text(), QStringLiteral("Version1.5"));
    EXPECT_EQ(Find<QLabel>(title, "lblMes")->text(), QString());
    EXPECT_EQ(Find<QLabel>(title, "Label1")->text(), QString::fromUtf8(kTitleCredit));
    EXPECT_TRUE(Find<QLabel>(title, "lblTitle")->font().italic());
    // The window is rendered offscreen. A column two pixels from the right edge runs from blue 255
    // at the top down to 89 on the last of 168 rows.
    const QImage image = title.grab().toImage();
    // Sample the right edge, clear of every label.
    const int x = image.width() - 2;
    for (const auto& [row, blue] : {std::pair{0, 255}, {1, 255}, {2, 254}, {100, 156}, {167, 89}})
        EXPECT_EQ(image.pixelColor(x, row), QColor(0, 0, blue)) << row;
}

// A click hides the title, stops the timer and calls back once. A tick delivered later and a close
// after that call back no more.
TEST_F(frmTitleTest, ClickBeforeTheTimerOpensTheMainWindowOnce) {
    int shown = 0;
    frmTitle title([&] { ++shown; });
    title.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&title));
    EXPECT_TRUE(Find<QTimer>(title, "Timer1")->isActive());
    EXPECT_EQ(Find<QTimer>(title, "Timer1")->interval(), 2000);
    QTest::mouseClick(Find<QLabel>(title, "lblVer"), Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(title.isVisible());
    EXPECT_FALSE(Find<QTimer>(title, "Timer1")->isActive());
    title.Timer1_Timer(); // a tick already queued
    title.close();
    EXPECT_EQ(shown, 1);
}

TEST_F(frmTitleTest, TimerOpensTheMainWindowAfterTwoSeconds) {
    int shown = 0;
    frmTitle title([&] { ++shown; });
    title.show();
    // The designed two seconds, counted once from the showing...
    EXPECT_TRUE(Find<QTimer>(title, "Timer1")->isActive());
    EXPECT_EQ(Find<QTimer>(title, "Timer1")->interval(), 2000);
    EXPECT_TRUE(Find<QTimer>(title, "Timer1")->isSingleShot());
    EXPECT_EQ(shown, 0);
    // ...then the timer itself is run at once rather than waited for.
    Find<QTimer>(title, "Timer1")->start(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1; }, 5000));
    EXPECT_FALSE(title.isVisible());
    QTest::mouseClick(&title, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
}

} // namespace
} // namespace zeb
