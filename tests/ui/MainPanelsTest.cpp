/*
 * Drives the main window and its panels through their widgets and checks the results in the shared
 * model, the widgets' state and the fake services. The fixture mixes in the test application host,
 * so each test can preset model fields, the clock, sound, message boxes, cursor and file choosers,
 * and read back what they recorded. Most tests set model fields first and then call Open(),
 * because the window reads the model when it is built and shown. Controls are found by object name
 * and index with Find and FindAt. Drops are simulated with Drop on MIME data from Files or Text,
 * and each refusal is checked through ExpectRefused.
 */
#include "Drops.h"
#include "FindControl.h"
#include "core/Model.h"
#include "fakes/AppHost.h"
#include "platform/FileChoosers.h"
#include "ui/frmMain.h"
#include "ui/kit/ClockBox.h"
#include "ui/kit/EventLabel.h"
#include "ui/kit/ProgressBox.h"
#include "ui/kit/TabControl.h"
#include "ui/kit/WindowTopmost.h"
#include "ui/panels/ChangePanel.h"
#include "ui/panels/ManualPanel.h"
#include "ui/panels/ModePanel.h"
#include "ui/panels/QuickHelpBar.h"
#include "ui/panels/RandomPanel.h"
#include "ui/panels/ScheduleTimers.h"
#include "ui/panels/SoundPanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>

namespace zeb {
namespace {

using test::Drop;
using test::Files;
using test::Find;
using test::FindAt;
using test::Text;

// These texts are compared byte for byte with what the message box fake recorded, so they must
// match exactly the strings the panels pass to it; the same too-many-files text is also expected
// for plain-text drops.
const std::string kDropTitle = "ﾄﾞﾗｯｸﾞ＆ﾄﾞﾛｯﾌﾟ ｴﾗｰ";
const std::string kManyFiles = "複数のファイルをﾄﾞﾛｯﾌﾟすることはできません！";
const std::string kNotFile = "ファイル以外のものをﾄﾞﾛｯﾌﾟすることはできません！";
const std::string kFolderText = "フォルダをﾄﾞﾛｯﾌﾟすることはできません！";
const std::string kNotFolder = "フォルダ以外のものをﾄﾞﾛｯﾌﾟすることはできません！";
const std::string kNoPictures = "このフォルダにはピクチャーファイルはありません！";
// Set as the Error sound's file in the fixture so that a refusal's sound can be recognised by path
// in sound.played.
const std::string kErrorWav = "/sounds/error.wav";

// A pointer move with no button held, delivered like the window system's.
void MoveOver(QWidget* w, QPoint at = {-1, -1}) {
    // Any negative x is the default sentinel and sends the move to the widget's centre whatever y
    // is; for example, a 100 by 40 label gets (50, 20).
    if (at.x() < 0)
        at = QPoint(w->width() / 2, w->height() / 2);
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers synchronously to w itself, so the handler under test has finished by the
    // time MoveOver returns and no event loop pass is needed.
    QApplication::sendEvent(w, &move);
}

// Writes one byte so the path exists on disk as a regular, non-empty file; the panels' drop and
// folder checks look at the real file system.
void Touch(const std::string& path) {
    test::WriteBytes(path, "x");
}

class MainPanelsTest : public ::testing::Test, protected test::AppHost {
  protected:
    // Runs before every test body, so the Error sound path below is in the model before any window
    // exists.
    MainPanelsTest() {
        clock.set(2026, 12, 12, 14, 30);
        model().se.SeFileName[SoundError] = kErrorWav;
    }

    // Clears the sounds and boxes recorded while the window was being built and shown, so later
    // checks see only what the test itself triggered. The unique_ptr destroys the window at the
    // end of its scope, before the next loop case opens another one.
    std::unique_ptr<frmMain> Open() {
        auto w = std::make_unique<frmMain>();
        w->show();
        sound.played.clear();
        boxes.shown.clear();
        return w;
    }

    // A message box was shown with this text and title, after the Error sound when `withSound`.
    void ExpectRefused(const std::string& text, const std::string& title, bool withSound) {
        // ASSERT ends the test on a wrong count, so shown[0] is never read when nothing was shown.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, text);
        EXPECT_EQ(boxes.shown[0].title, title);
        EXPECT_EQ(boxes.shown[0].style, 48);
        EXPECT_EQ(sound.played,
                  withSound ? std::vector<std::string>{kErrorWav} : std::vector<std::string>{});
        // Clearing both records lets a loop over several refused drops check each one on its own.
        boxes.shown.clear();
        sound.played.clear();
    }

    test::TempFolder files;
};

// Each case gives the mode to click and the random source stored beforehand; wall and random say
// which of the two timers must be running afterwards.
TEST_F(MainPanelsTest, ModeSwitchEnablesOnlyTheModesControlsAndItsTimer) {
    const struct {
        int mode, source;
        bool wall, random;
    } cases[] = {
        {0, 0, true, false}, {1, 0, false, true}, {1, 1, false, true}, {2, 0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " source " << c.source);
        // Stored before Open so that the random panel is built with this source.
        model().wall.WR.WRMode = static_cast<uint8_t>(c.source);
        auto w = Open();
        // Start in another mode so the switch has to change everything.
        w->optWMode_Click((c.mode + 1) % 3);
        // Resetting the cursor record, disarming the schedule and marking slot 3 as applied make
        // the click's effect on each of them visible.
        cursor.transitions.clear();
        model().run.ScheduleArmed = 0;
        model().run.LastAppliedSlot = 3;

        FindAt<QRadioButton>(*w, "optWMode", c.mode)->click();

        EXPECT_EQ(model().wall.WMode, c.mode);
        // Exactly one busy-on followed by one busy-off shows that the cursor was busy during the
        // switch and was put back afterwards.
        EXPECT_EQ(cursor.transitions, (std::vector<bool>{true, false}));
        EXPECT_EQ(w->Schedule()->timWall->isActive(), c.wall);
        EXPECT_EQ(w->Schedule()->timWRChange->isActive(), c.random);
        // Only change mode is checked for re-arming the schedule and forgetting the last applied
        // slot.
        if (c.mode == 0) {
            EXPECT_EQ(model().run.ScheduleArmed, 1);
            EXPECT_EQ(model().run.LastAppliedSlot, NoSlot);
        }

        // Expected enabled states are derived from the case; for example, mode 1 with source 1
        // gives random and list true, and change, manual and folder false.
        const bool change = c.mode == 0, random = c.mode == 1, manual = c.mode == 2;
        const bool folder = random && c.source == 0, list = random && c.source == 1;
        EXPECT_EQ(Find<ChangePanel>(*w, "fraWC")->isEnabled(), change);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(FindAt<EventLabel>(*w, "lblWCFName", i)->isEnabled(), change);
            EXPECT_EQ(FindAt<EventLabel>(*w, "lblWCTime", i)->isEnabled(), change);
            EXPECT_EQ(FindAt<EventLabel>(*w, "lblWCPosition", i)->isEnabled(), change);
        }
        const RandomPanel* r = Find<RandomPanel>(*w, "fraWR");
        EXPECT_EQ(r->isEnabled(), random);
        EXPECT_EQ(FindAt<QRadioButton>(*r, "optWRMode", 0)->isEnabled(), random);
        EXPECT_EQ(FindAt<QRadioButton>(*r, "optWRMode", 1)->isEnabled(), random);
        EXPECT_EQ(Find<QScrollBar>(*r, "vscWRInterval")->isEnabled(), random);
        EXPECT_EQ(Find<QLabel>(*r, "lblWRInterval")->isEnabled(), random);
        EXPECT_EQ(Find<QCheckBox>(*r, "chkWRMonSel")->isEnabled(), random);
        // The progress box is checked for visibility, not for being enabled.
        EXPECT_EQ(Find<ProgressBox>(*r, "picWRProgress")->isVisible(), random);
        EXPECT_EQ(Find<EventLabel>(*r, "lblWRFolder")->isEnabled(), folder);
        EXPECT_EQ(Find<QPushButton>(*r, "cmdWRFolder")->isEnabled(), folder);
        EXPECT_EQ(FindAt<EventLabel>(*r, "lblWRPosition", 0)->isEnabled(), folder);
        EXPECT_EQ(Find<QPushButton>(*r, "cmdWRResist")->isEnabled(), list);
        EXPECT_EQ(FindAt<EventLabel>(*r, "lblWRPosition", 1)->isEnabled(), list);
        EXPECT_EQ(Find<ManualPanel>(*w, "fraWM")->isEnabled(), manual);
        EXPECT_EQ(FindAt<EventLabel>(*w, "picWMWall", 0)->isEnabled(), manual);
        EXPECT_EQ(Find<EventLabel>(*w, "lblWMPosition")->isEnabled(), manual);
    }
}

// Random mode is set before Open so the random timer is already running; switching the source must
// leave it running.
TEST_F(MainPanelsTest, SourceButtonsSwapTheSourceControlsWithoutTouchingTheTimer) {
    model().wall.WMode = WallModeRandom;
    auto w = Open();
    RandomPanel* r = Find<RandomPanel>(*w, "fraWR");
    FindAt<QRadioButton>(*r, "optWRMode", 1)->click();
    EXPECT_EQ(model().wall.WR.WRMode, 1);
    EXPECT_FALSE(Find<EventLabel>(*r, "lblWRFolder")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(*r, "cmdWRFolder")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(*r, "cmdWRResist")->isEnabled());
    EXPECT_TRUE(w->Schedule()->timWRChange->isActive());
    FindAt<QRadioButton>(*r, "optWRMode", 0)->click();
    EXPECT_EQ(model().wall.WR.WRMode, 0);
    EXPECT_TRUE(Find<QPushButton>(*r, "cmdWRFolder")->isEnabled());
    EXPECT_FALSE(FindAt<EventLabel>(*r, "lblWRPosition", 1)->isEnabled());
}

// Of the eight tab indices only 0 and 7 are expected to be visible, with 0 selected at start.
TEST_F(MainPanelsTest, StartUpShowsTheStoredModeAndOnlyTwoTabs) {
    model().wall.WMode = WallModeRandom;
    auto w = Open();
    EXPECT_TRUE(FindAt<QRadioButton>(*w, "optWMode", 1)->isChecked());
    EXPECT_TRUE(w->Schedule()->timWRChange->isActive());
    EXPECT_FALSE(w->Schedule()->timWall->isActive());
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(Find<TabControl>(*w, "SSTab1")->isTabVisible(t), t == 0 || t == 7) << t;
    EXPECT_EQ(Find<TabControl>(*w, "SSTab1")->currentIndex(), 0);
    EXPECT_EQ(Find<TabControl>(*w, "SSTab1")->tabBar()->tabText(7), QStringLiteral("ｵﾌﾟｼｮﾝ"));
}

// Both stored values are beyond their ranges. Open writes the clamped values back to the model:
// mode 7 becomes WallModeManual with button 2 checked, and source 4 becomes RandomSourceList with
// button 1. Manual mode runs neither timer.
TEST_F(MainPanelsTest, OutOfRangeModeAndSourceAreHeldToTheLastButton) {
    model().wall.WMode = 7;
    model().wall.WR.WRMode = 4;
    auto w = Open();
    EXPECT_EQ(model().wall.WMode, WallModeManual);
    EXPECT_TRUE(FindAt<QRadioButton>(*w, "optWMode", 2)->isChecked());
    EXPECT_FALSE(w->Schedule()->timWall->isActive());
    EXPECT_FALSE(w->Schedule()->timWRChange->isActive());
    EXPECT_EQ(model().wall.WR.WRMode, RandomSourceList);
    EXPECT_TRUE(FindAt<QRadioButton>(*w, "optWRMode", 1)->isChecked());
}

// The rows show the mapping: day 0 gives the every-day prefix, days 1, 3, 6 and 7 give Sunday,
// Tuesday, Friday and Saturday, and day 9 gives an empty prefix. Hours and minutes are zero-padded
// around a full-width colon. Position 0 shows 中, while both 1 and 2 show 並.
TEST_F(MainPanelsTest, RowsShowFileDayTimeAndPosition) {
    const struct {
        uint8_t day, hour, minute, pos;
        const char* time;
        const char* position;
    } rows[] = {
        {0, 7, 5, 1, "毎日 07：05", "並"},   {1, 0, 0, 0, "日曜 00：00", "中"},
        {6, 23, 59, 2, "金曜 23：59", "並"}, {3, 0, 0, 0, "火曜 00：00", "中"},
        {9, 0, 0, 0, " 00：00", "中"},       {7, 21, 30, 1, "土曜 21：30", "並"},
    };
    for (int i = 0; i < 6; ++i) {
        ChangeSlot& s = model().wall.WC[i];
        s.WCDay = rows[i].day;
        s.WCHour = rows[i].hour;
        s.WCMin = rows[i].minute;
        s.WCPos = rows[i].pos;
    }
    // Only row 2 gets a file. An empty name must show （なし） with no tooltip.
    model().wall.WC[2].WCFileName = "/pictures/sea.jpg";
    auto w = Open();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FindAt<EventLabel>(*w, "lblWCTime", i)->text(), QString::fromUtf8(rows[i].time));
        EXPECT_EQ(FindAt<EventLabel>(*w, "lblWCPosition", i)->text(),
                  QString::fromUtf8(rows[i].position));
    }
    EXPECT_EQ(FindAt<EventLabel>(*w, "lblWCFName", 2)->text(), QStringLiteral("/pictures/sea.jpg"));
    EXPECT_EQ(FindAt<EventLabel>(*w, "lblWCFName", 2)->toolTip(),
              QStringLiteral("/pictures/sea.jpg"));
    EXPECT_EQ(FindAt<EventLabel>(*w, "lblWCFName", 0)->text(), QStringLiteral("（なし）"));
    EXPECT_EQ(FindAt<EventLabel>(*w, "lblWCFName", 0)->toolTip(), QString());

    // A file loaded over a dropped one leaves no stale tooltip behind.
    model().wall.WC[2].WCFileName.clear();
    // ShowChangeRow reads the slot from the model again; when the name is now empty, the label
    // must also drop the tooltip it had.
    w->ShowChangeRow(2);
    EXPECT_EQ(FindAt<EventLabel>(*w, "lblWCFName", 2)->text(), QStringLiteral("（なし）"));
    EXPECT_EQ(FindAt<EventLabel>(*w, "lblWCFName", 2)->toolTip(), QString());
}

// Row 1 starts at position 0 (中). The first click gives 並 and the second gives 中 again, so the
// stored value ends back at 0. Each click re-arms the schedule and resets the last slot, which is
// why both are preset before every iteration.
TEST_F(MainPanelsTest, PositionClickAlternatesAndRearms) {
    auto w = Open();
    EXPECT_EQ(model().wall.WC[1].WCPos, 0);
    for (const char* expected : {"並", "中"}) {
        model().run.ScheduleArmed = 0;
        model().run.LastAppliedSlot = 1;
        QTest::mouseClick(FindAt<EventLabel>(*w, "lblWCPosition", 1), Qt::LeftButton);
        EXPECT_EQ(FindAt<EventLabel>(*w, "lblWCPosition", 1)->text(), QString::fromUtf8(expected));
        EXPECT_EQ(model().run.ScheduleArmed, 1);
        EXPECT_EQ(model().run.LastAppliedSlot, NoSlot);
    }
    EXPECT_EQ(model().wall.WC[1].WCPos, 0);
}

TEST_F(MainPanelsTest, DropOnARowTakesOneFileAndRefusesEverythingElse) {
    // Both files really exist, so the picture is refused only for the reasons in the table and the
    // accepted single drop can succeed.
    const std::string picture = files.path() + "b.png";
    const std::string other = files.path() + "c.txt";
    Touch(picture);
    Touch(other);
    // A preset old path makes it visible that a refused drop leaves both the slot and its label as
    // they were.
    model().wall.WC[3].WCFileName = "/old.bmp";
    auto w = Open();
    EventLabel* row = FindAt<EventLabel>(*w, "lblWCFName", 3);

    const struct {
        const char* what;
        std::unique_ptr<QMimeData> data;
        std::string message;
    } refused[] = {
        {"two files", Files({picture, other}), kManyFiles},
        {"a folder", Files({files.path()}), kFolderText},
        {"plain text", Text(QStringLiteral("hello")), kManyFiles},
        {"a remote address",
         [] {
             // Builds MIME data whose only URL is not a local file; it is expected to be refused
             // with the not-a-file text.
             auto d = std::make_unique<QMimeData>();
             d->setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
             return d;
         }(),
         kNotFile},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        Drop(row, r.data.get());
        ExpectRefused(r.message, kDropTitle, true);
        EXPECT_EQ(model().wall.WC[3].WCFileName, "/old.bmp");
        EXPECT_EQ(row->text(), QStringLiteral("/old.bmp"));
    }

    // Disarming the schedule and clearing the cursor record make the accepted drop's re-arm and
    // busy-cursor cycle observable.
    model().run.ScheduleArmed = 0;
    cursor.transitions.clear();
    const auto one = Files({picture});
    Drop(row, one.get());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(model().wall.WC[3].WCFileName, picture);
    EXPECT_EQ(row->text(), QString::fromStdString(picture));
    EXPECT_EQ(row->toolTip(), QString::fromStdString(picture));
    EXPECT_EQ(model().run.ScheduleArmed, 1);
    EXPECT_EQ(cursor.transitions, (std::vector<bool>{true, false}));
}

// Stored seconds are shown as minutes, rounded half to even and held to 1..120, and the shown
// value times 60 is written back. For example, 90 s is 1.5, which becomes 2 and is stored as 120;
// 150 s is 2.5, which also becomes 2; -300 is held to 1 and stored as 60; 9000 s is 150, which is
// held to 120 and stored as 7200.
TEST_F(MainPanelsTest, IntervalRoundsHalvesToEvenAndHoldsToTheScrollBar) {
    const struct {
        int stored, shown, after;
    } cases[] = {{600, 10, 600}, {90, 2, 120},      {150, 2, 120},    {0, 1, 60},
                 {-300, 1, 60},  {7200, 120, 7200}, {9000, 120, 7200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The cast matches the field's int16_t type; every value in the table fits.
        model().wall.WR.WRInterval = static_cast<int16_t>(c.stored);
        auto w = Open();
        EXPECT_EQ(Find<RandomPanel>(*w, "fraWR")->IntervalValue(), c.shown);
        EXPECT_EQ(Find<QLabel>(*w, "lblWRInterval")->text(), QString::number(c.shown));
        EXPECT_EQ(model().wall.WR.WRInterval, c.after);
    }
}

// The bar holds the negated minutes: 10 minutes is slider position -10, so the top arrow, which is
// the sub-line control, steps to -11. That gives 11 minutes, stored as 660 s.
TEST_F(MainPanelsTest, UpArrowRaisesTheInterval) {
    model().wall.WMode = WallModeRandom;
    model().wall.WR.WRInterval = 600;
    auto w = Open();
    QScrollBar* bar = Find<QScrollBar>(*w, "vscWRInterval");
    // The style option is filled the way the scroll bar fills it for painting, so subControlRect
    // returns the arrow rectangle where the style actually draws it.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = Qt::Vertical;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.upsideDown = bar->invertedAppearance();
    EXPECT_EQ(bar->sliderPosition(), -10);
    opt.subControls = QStyle::SC_All;
    const QRect up =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSubLine, bar);
    ASSERT_TRUE(up.isValid());
    EXPECT_LT(up.center().y(), bar->height() / 2) << "the first arrow is the top one";
    // The click lands at the centre of the arrow that was found, so the test works whatever the
    // style's layout is.
    QTest::mouseClick(bar, Qt::LeftButton, {}, up.center());
    EXPECT_EQ(Find<RandomPanel>(*w, "fraWR")->IntervalValue(), 11);
    EXPECT_EQ(model().wall.WR.WRInterval, 660);
    EXPECT_EQ(Find<QLabel>(*w, "lblWRInterval")->text(), QStringLiteral("11"));

    // Its top is 120 minutes, its bottom one.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(Find<QLabel>(*w, "lblWRInterval")->text(), QStringLiteral("120"));
    EXPECT_EQ(model().wall.WR.WRInterval, 7200);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Find<QLabel>(*w, "lblWRInterval")->text(), QStringLiteral("1"));
    EXPECT_EQ(model().wall.WR.WRInterval, 60);
}

TEST_F(MainPanelsTest, FolderIsTakenOnlyWithPicturesAndTheRotationPausesMeanwhile) {
    model().wall.WMode = WallModeRandom;
    // The old folder and a count of 5 are preset so that cancelled or refused choices can be seen
    // to keep them.
    model().wall.WR.WRFolderName = "/old/";
    model().wall.WR.WRFileNum = 5;
    const std::string pictures = files.path() + "wall";
    const std::string gifs = files.path() + "tiffs";
    // In the picture folder, a.BMP and b.Jpg count whatever their letter case, c.txt does not, and
    // sub/d.bmp does not because only the top level is counted; that gives the expected count of
    // 2.
    std::filesystem::create_directories(pictures + "/sub");
    std::filesystem::create_directories(gifs);
    Touch(pictures + "/a.BMP");
    Touch(pictures + "/b.Jpg");
    Touch(pictures + "/c.txt");
    Touch(pictures + "/sub/d.bmp");
    Touch(gifs + "/e.tiff");
    auto w = Open();
    RandomPanel* r = Find<RandomPanel>(*w, "fraWR");
    QTimer* rotation = w->Schedule()->timWRChange;

    // The timer is stopped while the chooser is open and runs again afterwards.
    bool pausedWhileChoosing = false;
    // The probe runs onFolder before answering, so the timer's state is sampled while the chooser
    // is open.
    struct Probe : test::ScriptedDialogs {
        std::function<void()> onFolder;
        std::string chooseFolder() override {
            onFolder();
            return ScriptedDialogs::chooseFolder();
        }
    } probe;
    // This captures locals by reference; the lambda runs only during the clicks inside this test.
    probe.onFolder = [&] { pausedWhileChoosing = !rotation->isActive(); };
    // The host now points at the local probe, which is why it is pointed back at the fixture's
    // chooser before the test returns.
    host().dialogs = &probe;

    // Cancelled: nothing changes.
    Find<QPushButton>(*r, "cmdWRFolder")->click();
    EXPECT_TRUE(pausedWhileChoosing);
    EXPECT_TRUE(rotation->isActive());
    EXPECT_EQ(model().wall.WR.WRFolderName, "/old/");
    // asked records each chooser request, and the folder flag shows it was a folder chooser.
    ASSERT_EQ(probe.asked.size(), 1u);
    EXPECT_TRUE(probe.asked[0].folder);

    // Only pictures of kinds no folder lists, and pictures in a sub-folder, do not count.
    probe.answers = {gifs};
    Find<QPushButton>(*r, "cmdWRFolder")->click();
    ExpectRefused(kNoPictures, "フォルダ選択エラー", true);
    EXPECT_EQ(model().wall.WR.WRFolderName, "/old/");
    EXPECT_EQ(model().wall.WR.WRFileNum, 5);
    EXPECT_TRUE(rotation->isActive());

    probe.answers = {pictures};
    Find<QPushButton>(*r, "cmdWRFolder")->click();
    EXPECT_TRUE(boxes.shown.empty());
    // A trailing slash is appended to the chosen folder.
    EXPECT_EQ(model().wall.WR.WRFolderName, pictures + "/");
    EXPECT_EQ(model().wall.WR.WRFileNum, 2);
    EXPECT_EQ(Find<EventLabel>(*r, "lblWRFolder")->text(), QString::fromStdString(pictures + "/"));
    EXPECT_EQ(Find<EventLabel>(*r, "lblWRFolder")->toolTip(),
              QString::fromStdString(pictures + "/"));

    // A double click on the label opens the same chooser.
    QTest::mouseDClick(Find<EventLabel>(*r, "lblWRFolder"), Qt::LeftButton);
    // Four requests in all: the cancel, the tiff folder, the picture folder and this double click.
    EXPECT_EQ(probe.asked.size(), 4u);
    // After this line the host no longer holds a pointer to the probe, which is destroyed with the
    // test.
    host().dialogs = &dialogs;
}

TEST_F(MainPanelsTest, FolderDropTakesOneFolderWithPictures) {
    model().wall.WMode = WallModeRandom;
    // This path keeps its trailing slash so it can be compared with the stored name; the single
    // .ico file counts as a picture, giving a count of 1.
    const std::string pictures = files.path() + "wall/";
    const std::string empty = files.path() + "empty";
    std::filesystem::create_directories(pictures);
    std::filesystem::create_directories(empty);
    Touch(pictures + "x.ico");
    auto w = Open();
    EventLabel* label = Find<EventLabel>(*w, "lblWRFolder");
    EXPECT_EQ(label->text(), QStringLiteral("（なし）"));

    const struct {
        const char* what;
        std::unique_ptr<QMimeData> data;
        std::string message, title;
    } refused[] = {
        {"a file", Files({pictures + "x.ico"}), kNotFolder, kDropTitle},
        {"two folders", Files({pictures, empty}), kManyFiles, kDropTitle},
        {"plain text", Text(QStringLiteral("/tmp")), kManyFiles, kDropTitle},
        {"a folder without pictures", Files({empty}), kNoPictures, "フォルダ選択エラー"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        Drop(label, r.data.get());
        ExpectRefused(r.message, r.title, true);
        EXPECT_EQ(model().wall.WR.WRFolderName, "");
        EXPECT_EQ(label->text(), QStringLiteral("（なし）"));
        // The random timer keeps running through every refused drop.
        EXPECT_TRUE(w->Schedule()->timWRChange->isActive());
    }
    // The folder is dropped without a slash and stored with one, so it equals pictures.
    const auto folder = Files({files.path() + "wall"});
    Drop(label, folder.get());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(model().wall.WR.WRFolderName, pictures);
    EXPECT_EQ(model().wall.WR.WRFileNum, 1);
    EXPECT_TRUE(w->Schedule()->timWRChange->isActive());
}

TEST_F(MainPanelsTest, RandomPositionLabelsToggle) {
    model().wall.WMode = WallModeRandom;
    // Entry 0 starts at 1 (並); one click sets it to 0, which shows 中.
    model().wall.WR.WRPos = {1, 0};
    auto w = Open();
    EXPECT_EQ(FindAt<EventLabel>(*w, "lblWRPosition", 0)->text(), QStringLiteral("並"));
    QTest::mouseClick(FindAt<EventLabel>(*w, "lblWRPosition", 0), Qt::LeftButton);
    EXPECT_EQ(FindAt<EventLabel>(*w, "lblWRPosition", 0)->text(), QStringLiteral("中"));
    EXPECT_EQ(model().wall.WR.WRPos[0], 0);
}

TEST_F(MainPanelsTest, SoundPanelSelectsTestsChangesAndClears) {
    // Only row 3 has a sound. Row 0 is empty and starts selected.
    model().se.SeFileName[3] = "/sounds/three.wav";
    auto w = Open();
    SoundPanel* p = Find<SoundPanel>(*w, "Frame2");
    EXPECT_EQ(FindAt<EventLabel>(*p, "lblBgmFname", 3)->text(),
              QStringLiteral("/sounds/three.wav"));
    EXPECT_EQ(FindAt<EventLabel>(*p, "lblBgmFname", 3)->toolTip(),
              QStringLiteral("/sounds/three.wav"));
    EXPECT_EQ(FindAt<EventLabel>(*p, "lblBgmFname", 0)->text(), QStringLiteral("（なし）"));
    EXPECT_TRUE(FindAt<QRadioButton>(*p, "optMSetSelect", 0)->isChecked());

    // Row 0 has no sound: テスト plays nothing.
    Find<QPushButton>(*p, "cmdBgmTest")->click();
    EXPECT_TRUE(sound.played.empty());

    // A click on row 3's label selects it for the buttons; the option buttons stay.
    QTest::mouseClick(FindAt<EventLabel>(*p, "lblBgmFname", 3), Qt::LeftButton);
    EXPECT_TRUE(FindAt<QRadioButton>(*p, "optMSetSelect", 0)->isChecked());
    // Testing now plays row 3's file, so the label click moved the selection the buttons use even
    // though option button 0 stayed checked.
    Find<QPushButton>(*p, "cmdBgmTest")->click();
    EXPECT_EQ(sound.played, std::vector<std::string>{"/sounds/three.wav"});

    // 変更 takes any file through its filter; a cancel changes nothing.
    dialogs.answers = {"/music/song.ogg"};
    FindAt<QRadioButton>(*p, "optMSetSelect", 5)->click();
    Find<QPushButton>(*p, "cmdBgmRegst")->click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].filter, kSoundFileFilter);
    EXPECT_EQ(dialogs.asked[0].initialDir, CurrentFolder());
    EXPECT_EQ(model().se.SeFileName[5], "/music/song.ogg");
    EXPECT_EQ(FindAt<EventLabel>(*p, "lblBgmFname", 5)->text(), QStringLiteral("/music/song.ogg"));
    // The queue is now empty, and the stored sound stays as it was.
    Find<QPushButton>(*p, "cmdBgmRegst")->click();
    EXPECT_EQ(model().se.SeFileName[5], "/music/song.ogg");

    // A double click selects the row's option button and runs 変更.
    dialogs.answers = {"/sounds/eight.wav"};
    QTest::mouseDClick(FindAt<EventLabel>(*p, "lblBgmFname", 8), Qt::LeftButton);
    EXPECT_TRUE(FindAt<QRadioButton>(*p, "optMSetSelect", 8)->isChecked());
    EXPECT_EQ(model().se.SeFileName[8], "/sounds/eight.wav");

    // Esc in the main window is サウンドなし for the selected row.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_EQ(model().se.SeFileName[8], "");
    EXPECT_EQ(FindAt<EventLabel>(*p, "lblBgmFname", 8)->text(), QStringLiteral("（なし）"));
    EXPECT_EQ(FindAt<EventLabel>(*p, "lblBgmFname", 8)->toolTip(), QString());
    // Only the selected row 8 is cleared; row 5 keeps its sound.
    EXPECT_EQ(model().se.SeFileName[5], "/music/song.ogg");
}

TEST_F(MainPanelsTest, SoundDropTakesWaveFilesOnTheRowDroppedOn) {
    // The upper-case extension is accepted. The mp3 is dropped first and ignored silently: no box
    // is shown and nothing is stored.
    const std::string wave = files.path() + "ding.WAV";
    const std::string mp3 = files.path() + "song.mp3";
    Touch(wave);
    Touch(mp3);
    auto w = Open();
    SoundPanel* p = Find<SoundPanel>(*w, "Frame2");

    const auto song = Files({mp3});
    Drop(FindAt<EventLabel>(*p, "lblBgmFname", 4), song.get());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(model().se.SeFileName[4], "");

    const struct {
        const char* what;
        std::unique_ptr<QMimeData> data;
        std::string message;
    } refused[] = {
        {"two files", Files({wave, mp3}), kManyFiles},
        {"a folder", Files({files.path()}), kFolderText},
        {"plain text", Text(QStringLiteral("ding")), kManyFiles},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        Drop(FindAt<EventLabel>(*p, "lblBgmFname", 4), r.data.get());
        // The sound panel's warnings come without the Error sound.
        ExpectRefused(r.message, kDropTitle, false);
        EXPECT_EQ(model().se.SeFileName[4], "");
    }

    const auto ding = Files({wave});
    Drop(FindAt<EventLabel>(*p, "lblBgmFname", 4), ding.get());
    EXPECT_EQ(model().se.SeFileName[4], wave);
    EXPECT_EQ(FindAt<EventLabel>(*p, "lblBgmFname", 4)->toolTip(), QString::fromStdString(wave));
    // A drop sets the row it lands on without moving the selection, which stays on row 0.
    EXPECT_EQ(model().run.SelectedSoundEvent, 0);
    EXPECT_TRUE(FindAt<QRadioButton>(*p, "optMSetSelect", 0)->isChecked());
}

TEST_F(MainPanelsTest, QuickHelpShowsWhatIsUnderThePointer) {
    // Row 0's file, the folder with a count of 12, and change mode are set before Open so the
    // labels hold text to hover over.
    model().wall.WC[0].WCFileName = "/pictures/dawn.bmp";
    model().wall.WR.WRFolderName = "/home/user/wall/";
    model().wall.WR.WRFileNum = 12;
    model().wall.WMode = WallModeChange;
    auto w = Open();
    QuickHelpBar* bar = Find<QuickHelpBar>(*w, "picQHelp");

    MoveOver(FindAt<EventLabel>(*w, "lblWCFName", 0));
    EXPECT_EQ(bar->text(), QStringLiteral("/pictures/dawn.bmp"));
    // The time label has no text of its own: the path stays.
    MoveOver(FindAt<EventLabel>(*w, "lblWCTime", 0));
    EXPECT_EQ(bar->text(), QStringLiteral("/pictures/dawn.bmp"));
    // The frame's own surface clears it.
    MoveOver(Find<ChangePanel>(*w, "fraWC"),
             QPoint(2, Find<ChangePanel>(*w, "fraWC")->height() - 3));
    EXPECT_EQ(bar->text(), QString());

    // Going from a filled row to an empty one clears the bar instead of keeping the previous path.
    MoveOver(FindAt<EventLabel>(*w, "lblWCFName", 0));
    MoveOver(FindAt<EventLabel>(*w, "lblWCFName", 1));
    EXPECT_EQ(bar->text(), QString()) << "an empty slot shows nothing";

    // Random mode enables the folder label, so hovering over it reaches its handler.
    w->optWMode_Click(WallModeRandom);
    MoveOver(Find<EventLabel>(*w, "lblWRFolder"));
    // The folder text is followed by two spaces and the file count taken from WRFileNum.
    EXPECT_EQ(bar->text(), QStringLiteral("/home/user/wall/  ﾌｧｲﾙ数：12個"));
    // A point near the page's right edge at y 40, expected to hit the page's own surface rather
    // than a child widget.
    MoveOver(Find<TabControl>(*w, "SSTab1")->page(0),
             QPoint(Find<TabControl>(*w, "SSTab1")->page(0)->width() - 3, 40));
    EXPECT_EQ(bar->text(), QString());

    // Label8 has fixed help text of its own.
    MoveOver(Find<QLabel>(*w, "Label8"));
    EXPECT_EQ(bar->text(), QStringLiteral("Zebrine Version1.5"));
    MoveOver(w->centralWidget(), QPoint(560, 230));
    EXPECT_EQ(bar->text(), QString());

    // The bar's text is built from the model at hover time, so clearing the folder name here makes
    // the same hover show nothing.
    model().wall.WR.WRFolderName.clear();
    MoveOver(Find<EventLabel>(*w, "lblWRFolder"));
    EXPECT_EQ(bar->text(), QString());
}

TEST_F(MainPanelsTest, ClockToggleResizesTheHelpBarAndTopmostKeepsTheWindow) {
    model().app.ClockView = 0;
    model().app.WndFrontView = 0;
    auto w = Open();
    EXPECT_FALSE(Find<ClockBox>(*w, "picClock")->isVisible());
    // The help bar is 592 wide without the clock and 397 with it, and it goes back to 592 when the
    // clock is hidden again.
    EXPECT_EQ(Find<QuickHelpBar>(*w, "picQHelp")->width(), 592);
    EXPECT_FALSE(Find<QAction>(*w, "mnuVisibWatch")->isChecked());

    Find<QAction>(*w, "mnuVisibWatch")->trigger();
    EXPECT_TRUE(Find<ClockBox>(*w, "picClock")->isVisible());
    EXPECT_EQ(Find<QuickHelpBar>(*w, "picQHelp")->width(), 397);
    EXPECT_TRUE(Find<QAction>(*w, "mnuVisibWatch")->isChecked());
    EXPECT_EQ(model().app.ClockView, 1);
    Find<QAction>(*w, "mnuVisibWatch")->trigger();
    EXPECT_FALSE(Find<ClockBox>(*w, "picClock")->isVisible());
    EXPECT_EQ(Find<QuickHelpBar>(*w, "picQHelp")->width(), 592);
    EXPECT_EQ(model().app.ClockView, 0);

    // The native id and position are saved before the topmost toggle; comparing them afterwards
    // shows that only the flag changed.
    const WId id = w->winId();
    const QPoint at = w->pos();
    Find<QAction>(*w, "mnuVisibFornt")->trigger();
    EXPECT_TRUE(IsAlwaysOnTop(w.get()));
    EXPECT_TRUE(Find<QAction>(*w, "mnuVisibFornt")->isChecked());
    EXPECT_EQ(model().app.WndFrontView, 1);
    EXPECT_EQ(w->winId(), id) << "the window must not be re-created";
    EXPECT_EQ(w->pos(), at);
    EXPECT_TRUE(w->isVisible());
    Find<QAction>(*w, "mnuVisibFornt")->trigger();
    EXPECT_FALSE(IsAlwaysOnTop(w.get()));
    EXPECT_EQ(model().app.WndFrontView, 0);
}

TEST_F(MainPanelsTest, ViewOptionsAtStartAndValuesTheMenuCannotShow) {
    model().app.ClockView = 1;
    model().app.WndFrontView = 1;
    model().app.WMPrevView = 1;
    {
        auto w = Open();
        EXPECT_TRUE(Find<ClockBox>(*w, "picClock")->isVisible());
        EXPECT_EQ(Find<QuickHelpBar>(*w, "picQHelp")->width(), 397);
        EXPECT_TRUE(Find<QAction>(*w, "mnuVisibWatch")->isChecked());
        EXPECT_TRUE(IsAlwaysOnTop(w.get()));
        EXPECT_TRUE(Find<QAction>(*w, "mnuVisibFornt")->isChecked());
        EXPECT_TRUE(Find<QAction>(*w, "mnuVisibWMPrev")->isChecked());
    }
    // 5 is neither 0 nor 1: the menu items start unchecked, and one trigger each is expected to
    // leave both stored values at 5 and unchecked.
    model().app.ClockView = 5;
    model().app.WndFrontView = 5;
    auto w = Open();
    Find<QAction>(*w, "mnuVisibWatch")->trigger();
    Find<QAction>(*w, "mnuVisibFornt")->trigger();
    EXPECT_EQ(model().app.ClockView, 5);
    EXPECT_EQ(model().app.WndFrontView, 5);
    EXPECT_FALSE(Find<QAction>(*w, "mnuVisibWatch")->isChecked());
    EXPECT_FALSE(Find<QAction>(*w, "mnuVisibFornt")->isChecked());
}

TEST_F(MainPanelsTest, TrayMessagesRestoreAndOpenTheMenuOnlyWhenMinimised) {
    auto w = Open();
    // On screen, a right button on the icon does nothing; a double click changes nothing.
    w->Form_MouseMove(516);
    EXPECT_FALSE(Find<QMenu>(*w, "mnuTask")->isVisible());
    w->Form_MouseMove(515);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());

    // This host has no tray: minimising leaves the window on the taskbar.
    Find<QuickHelpBar>(*w, "picQHelp")->ShowText(QStringLiteral("x"));
    Find<QPushButton>(*w, "cmdWndMin")->click();
    // processEvents lets the minimise take effect before the state is checked.
    QApplication::processEvents();
    EXPECT_TRUE(w->isMinimized());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->IsMinimisedToTray());

    w->Form_MouseMove(516);
    EXPECT_TRUE(Find<QMenu>(*w, "mnuTask")->isVisible());
    EXPECT_EQ(Find<QuickHelpBar>(*w, "picQHelp")->text(), QString())
        << "a tray event clears the bar";
    // The menu is hidden so that it does not stay open during the restore checks.
    Find<QMenu>(*w, "mnuTask")->hide();

    w->Form_MouseMove(515);
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(w->isVisible());

    // 元の大きさに戻す(&M) restores as well.
    w->showMinimized();
    Find<QAction>(*w, "mnuTaskMove")->trigger();
    EXPECT_FALSE(w->isMinimized());
}

TEST_F(MainPanelsTest, TrayMenuExitAsksFirst) {
    auto w = Open();
    // The confirmation box is answered with No, so the window must stay.
    boxes.answers = {IdNo};
    Find<QAction>(*w, "mnuTaskEnd")->trigger();
    // processEvents runs anything the action queued before the checks.
    QApplication::processEvents();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "終了します。よろしいですか？");
    EXPECT_TRUE(w->isVisible());
}

} // namespace
} // namespace zeb

namespace zeb {
namespace {

TEST_F(MainPanelsTest, WithoutATrayEveryStartStateShowsTheWindow) {
    // Three start styles, including the out-of-range 7; each one builds a fresh window on the
    // stack.
    for (const uint8_t style : {0, 1, 7}) {
        SCOPED_TRACE(int(style));
        model().app.StartWndStyle = style;
        frmMain w;
        w.ShowStartWindow();
        QApplication::processEvents();
        // This host has no tray: a window hidden or minimised at start could be lost.
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.isMinimized());
    }
}

TEST_F(MainPanelsTest, AMaximiseRequestLeavesTheWindowItsDesignedSize) {
    frmMain w;
    w.show();
    const QSize designed = w.size();
    // Both requests are expected to be turned back to the normal state with the designed size
    // kept.
    for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
        w.setWindowState(state);
        QApplication::processEvents();
        EXPECT_EQ(w.windowState(), Qt::WindowNoState);
        EXPECT_EQ(w.size(), designed);
    }
}

} // namespace
} // namespace zeb

namespace zeb {
namespace {

TEST_F(MainPanelsTest, PointerAtX515OverTheWindowLeavesTheFocusWhereItIs) {
    auto w = Open();
    // other owns the line edit through its parent, so the edit is deleted with it at scope end.
    QWidget other;
    auto* typing = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    typing->setFocus();

    // 515 is the value that restores the window when passed to Form_MouseMove in the tray test; a
    // plain pointer move at that x must not activate the window or take the focus.
    const QPoint at(515, 230);
    // Asserting that no child is at the point makes sure the move goes to the central widget's own
    // surface.
    ASSERT_EQ(w->centralWidget()->childAt(at), nullptr) << "the window's own surface";
    MoveOver(w->centralWidget(), at);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &other);
    EXPECT_TRUE(typing->hasFocus());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());
}

// Records whether the busy cursor was up while each box was shown.
class CursorAtBox : public MessageBoxService {
  public:
    explicit CursorAtBox(const test::RecordingCursor& cursor) : m_cursor(cursor) {}
    int show(const std::string&, const std::string& title, int) override {
        busyAt.push_back({title, m_cursor.busy});
        return IdOk;
    }
    std::vector<std::pair<std::string, bool>> busyAt;

  private:
    const test::RecordingCursor& m_cursor;
};

TEST_F(MainPanelsTest, WarningsOfRefusedDropsShowWithTheNormalCursor) {
    const std::string empty = files.path() + "empty/";
    std::filesystem::create_directories(empty);
    auto w = Open();
    CursorAtBox probe(cursor);
    // A copy of the host with only the message box replaced, installed through ScopedHost for the
    // rest of the test.
    Host services = host();
    services.messageBox = &probe;
    const ScopedHost scope(services);

    // These two files are never created; the drop is refused on the number of files alone. The
    // empty folder is refused for having no pictures.
    const auto two = Files({files.path() + "a.bmp", files.path() + "b.bmp"});
    const auto folder = Files({empty});
    const struct {
        int mode;
        QWidget* target;
        const QMimeData* data;
        std::string title;
    } drops[] = {
        {WallModeChange, FindAt<EventLabel>(*w, "lblWCFName", 0), two.get(), kDropTitle},
        {WallModeRandom, Find<EventLabel>(*w, "lblWRFolder"), folder.get(), "フォルダ選択エラー"},
        {WallModeManual, FindAt<EventLabel>(*w, "picWMWall", 0), two.get(), kDropTitle},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.title);
        // Switching the mode first enables the drop target for its panel.
        w->optWMode_Click(d.mode);
        probe.busyAt.clear();
        Drop(d.target, d.data);
        ASSERT_EQ(probe.busyAt.size(), 1u);
        EXPECT_EQ(probe.busyAt[0].first, d.title);
        EXPECT_FALSE(probe.busyAt[0].second) << "the box shows with the normal cursor";
        EXPECT_FALSE(cursor.busy) << "and the cursor is not left busy afterwards";
    }
}

} // namespace
} // namespace zeb
