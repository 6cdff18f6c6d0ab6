/*
 * Exercises the dialog that edits the six timed wallpaper slots, each row holding a day list and
 * hour and minute fields with scroll bars. The fixture gives slot i day i, hour 4i and minute i,
 * plus OK, Cancel and error sounds, so one edited row decides each outcome. Tests type into fields
 * and press OK, Cancel, Esc or Enter, then check the model, the message box log and the sound log.
 * OK checks rows in order and reports only the first failure; on success it stores the times and
 * sorts whole slots by time of day. The last test opens the dialog from the main window and checks
 * the schedule timer and the slot labels.
 */
#include "ui/dialogs/frmSetWTime.h"

#include "FindControl.h"
#include "core/Model.h"
#include "fakes/AppHost.h"
#include "ui/ModalDriver.h"
#include "ui/frmMain.h"
#include "ui/kit/EventLabel.h"
#include "ui/panels/ChangePanel.h"
#include "ui/panels/ScheduleTimers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace zeb {
namespace {

using test::Find;
using test::FindAt;

class frmSetWTimeTest : public ::testing::Test, protected test::AppHost {
  protected:
    // With these values slot 1 is day 1 at 4:01 and slot 5 is day 5 at 20:05.
    frmSetWTimeTest() {
        // Six distinct times so that a single edited row decides the outcome.
        for (int i = 0; i < 6; ++i) {
            ChangeSlot& s = model().wall.WC[i];
            s.WCFileName = "/pics/" + std::to_string(i) + ".bmp";
            s.WCDay = uint8_t(i);
            s.WCHour = uint8_t(4 * i);
            s.WCMin = uint8_t(i);
        }
        model().se.SeFileName[SoundOk] = "ok.wav";
        model().se.SeFileName[SoundCancel] = "cancel.wav";
        model().se.SeFileName[SoundError] = "error.wav";
    }
};

TEST_F(frmSetWTimeTest, ShowsEachRowAsStoredWithPlainNumbers) {
    // Day 9 has no entry among the list's 8 items, so its index is -1. Hour 30 is shown as typed,
    // while its scroll bar is held at 23.
    model().wall.WC[2].WCMin = 5;
    model().wall.WC[3].WCDay = 9;
    model().wall.WC[4].WCHour = 30; // only a damaged file can hold this
    frmSetWTime d(nullptr);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("変更する時間の設定"));
    EXPECT_EQ(FindAt<QLabel>(d, "Label1", 0)->text(), QStringLiteral("壁紙１"));
    EXPECT_EQ(FindAt<QLabel>(d, "Label1", 5)->text(), QStringLiteral("壁紙６"));
    EXPECT_EQ(FindAt<QComboBox>(d, "cmbWeek", 0)->count(), 8);
    EXPECT_EQ(FindAt<QComboBox>(d, "cmbWeek", 1)->currentText(), QStringLiteral("日曜日"));
    EXPECT_EQ(FindAt<QComboBox>(d, "cmbWeek", 3)->currentIndex(), -1);
    EXPECT_EQ(FindAt<QLineEdit>(d, "txtMin", 2)->text(), QStringLiteral("5"));
    EXPECT_EQ(d.MinuteBarValue(2), 5);
    EXPECT_EQ(FindAt<QLineEdit>(d, "txtHour", 1)->text(), QStringLiteral("4"));
    EXPECT_EQ(d.HourBarValue(1), 4);
    EXPECT_EQ(FindAt<QLineEdit>(d, "txtHour", 4)->text(), QStringLiteral("30"));
    EXPECT_EQ(d.HourBarValue(4), 23);

    // The up arrow raises the number and overwrites whatever was typed.
    FindAt<QLineEdit>(d, "txtHour", 1)->setText(QStringLiteral("abc"));
    // SliderSingleStepSub raises the number. The bar still holds 4 after "abc" was typed, so the
    // field becomes 5. Minute 0 stepped the other way stays 0, and stepping up then gives 1.
    FindAt<QScrollBar>(d, "vscHour", 1)->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(FindAt<QLineEdit>(d, "txtHour", 1)->text(), QStringLiteral("5"));
    FindAt<QScrollBar>(d, "vscMin", 0)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(FindAt<QLineEdit>(d, "txtMin", 0)->text(), QStringLiteral("0"));
    FindAt<QScrollBar>(d, "vscMin", 0)->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(FindAt<QLineEdit>(d, "txtMin", 0)->text(), QStringLiteral("1"));

    // The day list cannot be changed by the user.
    QTest::keyClick(FindAt<QComboBox>(d, "cmbWeek", 1), Qt::Key_Down);
    EXPECT_EQ(FindAt<QComboBox>(d, "cmbWeek", 1)->currentIndex(), 1);
}

// Each case edits one field and presses OK. Exactly one box with the shared title and style 48
// must appear, the error sound plays, result() stays 0, and no hour or minute changes. "23.5"
// rounds half to even to 24 and so is out of range, while "1e999" and the twenty-digit number
// overflow; an empty field counts as not a number.
TEST_F(frmSetWTimeTest, RefusesBadInputWithItsMessageAndStoresNothing) {
    const struct {
        int row;
        bool minute;
        const char* text;
        const char* message;
    } cases[] = {
        {1, false, "24", kSetTimeOutOfRangeText},
        {1, false, "-1", kSetTimeOutOfRangeText},
        {1, false, "abc", kSetTimeNotNumberText},
        {1, false, "", kSetTimeNotNumberText},
        {1, false, "1e999", kSetTimeOutOfRangeText},
        {1, false, "99999999999999999999", kSetTimeOutOfRangeText},
        {1, false, "23.5", kSetTimeOutOfRangeText},
        {5, true, "60", kSetTimeOutOfRangeText},
        {5, true, "-5", kSetTimeOutOfRangeText},
        {5, true, "x", kSetTimeNotNumberText},
        {5, true, "1:2", kSetTimeNotNumberText},
        // Row 2 at 4:01 equals row 1; the day does not matter.
        {2, false, "4", kSetTimeDuplicateText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.shown.clear();
        sound.played.clear();
        // The model is copied before the dialog is built, so any write made by a refused OK shows
        // up in the comparison below.
        const Model before = model();
        frmSetWTime d(nullptr);
        // Minute 1 on row 2 makes an hour of 4 equal row 1's 4:01, though their days are 2 and 1.
        if (c.row == 2)
            FindAt<QLineEdit>(d, "txtMin", 2)->setText(QStringLiteral("1"));
        FindAt<QLineEdit>(d, c.minute ? "txtMin" : "txtHour", c.row)
            ->setText(QString::fromUtf8(c.text));
        Find<QPushButton>(d, "cmdOK")->click();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.message);
        EXPECT_EQ(boxes.shown[0].title, "設定ミス！");
        EXPECT_EQ(boxes.shown[0].style, 48);
        EXPECT_EQ(sound.played, std::vector<std::string>{"error.wav"});
        EXPECT_EQ(d.result(), 0) << "the dialog stays open";
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(model().wall.WC[i].WCHour, before.wall.WC[i].WCHour);
            EXPECT_EQ(model().wall.WC[i].WCMin, before.wall.WC[i].WCMin);
        }
    }
}

// Row 0's minute 99 is out of range and is reported; the later rows' non-number hour and 0:00 are
// never reached.
TEST_F(frmSetWTimeTest, FirstFailingRowDecidesTheMessage) {
    frmSetWTime d(nullptr);
    FindAt<QLineEdit>(d, "txtMin", 0)->setText(QStringLiteral("99"));
    FindAt<QLineEdit>(d, "txtHour", 3)->setText(QStringLiteral("zz"));
    FindAt<QLineEdit>(d, "txtHour", 4)->setText(QStringLiteral("0"));
    FindAt<QLineEdit>(d, "txtMin", 4)->setText(QStringLiteral("0"));
    Find<QPushButton>(d, "cmdOK")->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, kSetTimeOutOfRangeText);
}

// Hours 20, 4, 8, 12, 16 and 0 with minutes typed as " 0 " show that surrounding spaces are
// trimmed. After OK, slot 5 at 0:00 comes first and slot 0 at 20:00 last, with file, day, position
// and every option moving with their time. OK also sets ScheduleArmed to 1 and LastAppliedSlot to
// 255.
TEST_F(frmSetWTimeTest, OkSortsWholeSlotsByTimeOfDay) {
    const int hours[] = {20, 4, 8, 12, 16, 0};
    for (int i = 0; i < 6; ++i) {
        ChangeSlot& s = model().wall.WC[i];
        s.WCPos = uint8_t(i % 2);
        s.options.Stretch = uint8_t(i == 5);
        s.options.TempCopy = uint8_t(i == 0);
        s.options.Save = uint8_t(i == 1);
    }
    model().run.ScheduleArmed = 0;
    model().run.LastAppliedSlot = 3;
    frmSetWTime d(nullptr);
    for (int i = 0; i < 6; ++i) {
        FindAt<QLineEdit>(d, "txtHour", i)->setText(QString::number(hours[i]));
        FindAt<QLineEdit>(d, "txtMin", i)->setText(QStringLiteral(" 0 "));
    }
    // Halves go to the even neighbour: 4.5 is 4, 2.5 minutes are 2.
    FindAt<QLineEdit>(d, "txtHour", 1)->setText(QStringLiteral("4.5"));
    FindAt<QLineEdit>(d, "txtMin", 1)->setText(QStringLiteral("2.5"));
    Find<QPushButton>(d, "cmdOK")->click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(sound.played, std::vector<std::string>{"ok.wav"});

    const struct {
        const char* file;
        int hour, minute, day, pos, stretch, temp, save;
    } expected[] = {
        {"/pics/5.bmp", 0, 0, 5, 1, 1, 0, 0},  {"/pics/1.bmp", 4, 2, 1, 1, 0, 0, 1},
        {"/pics/2.bmp", 8, 0, 2, 0, 0, 0, 0},  {"/pics/3.bmp", 12, 0, 3, 1, 0, 0, 0},
        {"/pics/4.bmp", 16, 0, 4, 0, 0, 0, 0}, {"/pics/0.bmp", 20, 0, 0, 0, 0, 1, 0},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const ChangeSlot& s = model().wall.WC[i];
        EXPECT_EQ(s.WCFileName, expected[i].file);
        EXPECT_EQ(s.WCHour, expected[i].hour);
        EXPECT_EQ(s.WCMin, expected[i].minute);
        EXPECT_EQ(s.WCDay, expected[i].day);
        EXPECT_EQ(s.WCPos, expected[i].pos);
        EXPECT_EQ(s.options.Stretch, expected[i].stretch);
        EXPECT_EQ(s.options.TempCopy, expected[i].temp);
        EXPECT_EQ(s.options.Save, expected[i].save);
    }
    EXPECT_EQ(model().run.ScheduleArmed, 1);
    EXPECT_EQ(model().run.LastAppliedSlot, 255);
}

TEST_F(frmSetWTimeTest, NumbersAsAJapaneseKeyboardTypesThem) {
    frmSetWTime d(nullptr);
    FindAt<QLineEdit>(d, "txtHour", 5)->setText(QStringLiteral("２３"));
    FindAt<QLineEdit>(d, "txtMin", 5)->setText(QStringLiteral("　０７ "));
    Find<QPushButton>(d, "cmdOK")->click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(model().wall.WC[5].WCHour, 23);
    EXPECT_EQ(model().wall.WC[5].WCMin, 7);
}

// A day beyond the list's entries is written back as 0.
TEST_F(frmSetWTimeTest, UnknownDayIsStoredAsEveryDay) {
    model().wall.WC[3].WCDay = 200;
    frmSetWTime d(nullptr);
    Find<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(model().wall.WC[3].WCDay, 0);
}

// Cancel and Esc both reject, leave slot 0 at hour 0 and slot 5 at hour 20, and play only the
// cancel sound.
TEST_F(frmSetWTimeTest, CancelAndEscChangeNothing) {
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc);
        sound.played.clear();
        frmSetWTime d(nullptr);
        FindAt<QLineEdit>(d, "txtHour", 0)->setText(QStringLiteral("23"));
        FindAt<QLineEdit>(d, "txtHour", 5)->setText(QStringLiteral("1"));
        if (esc)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            Find<QPushButton>(d, "cmdCancel")->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(model().wall.WC[0].WCHour, 0);
        EXPECT_EQ(model().wall.WC[5].WCHour, 20);
        EXPECT_EQ(sound.played, std::vector<std::string>{"cancel.wav"});
    }
    // Enter answers no button.
    frmSetWTime d(nullptr);
    // Enter in a field closes nothing, so result() stays 0.
    QTest::keyClick(FindAt<QLineEdit>(d, "txtHour", 0), Qt::Key_Return);
    EXPECT_EQ(d.result(), 0);
}

// Double-clicking slot 3's time label selects slot 3 and stops the wallpaper timer while the
// dialog is modal. Row 0 becomes 22:00 and sorts last, so /pics/0.bmp lands in slot 5, and former
// slot 1 (day 1, 4:01) heads the list. Afterwards the timer runs again and, with WndFrontView 0,
// the window is not set to stay on top.
TEST_F(frmSetWTimeTest, TimeLabelDoubleClickOpensItWithTheScheduleStopped) {
    model().wall.WMode = WallModeChange;
    model().app.WndFrontView = 0;
    frmMain w;
    w.show();
    bool opened = false;
    test::WhenModal<frmSetWTime>([&](frmSetWTime& d) {
        opened = true;
        EXPECT_EQ(model().run.SelectedChangeSlot, 3);
        EXPECT_FALSE(w.Schedule()->timWall->isActive());
        FindAt<QLineEdit>(d, "txtHour", 0)->setText(QStringLiteral("22"));
        Find<QPushButton>(d, "cmdOK")->click();
    });
    emit FindAt<EventLabel>(w, "lblWCTime", 3)->doubleClicked();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(w.Schedule()->timWall->isActive());
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(model().wall.WC[5].WCFileName, "/pics/0.bmp");
    EXPECT_EQ(FindAt<EventLabel>(w, "lblWCFName", 5)->toolTip(), QStringLiteral("/pics/0.bmp"));
    EXPECT_EQ(FindAt<EventLabel>(w, "lblWCTime", 5)->text(), QStringLiteral("毎日 22：00"));
    EXPECT_EQ(FindAt<EventLabel>(w, "lblWCTime", 0)->text(), QStringLiteral("日曜 04：01"));
}

} // namespace
} // namespace zeb
