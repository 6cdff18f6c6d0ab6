/*
 * Tests frmSetWMulti, the dialog that edits one wallpaper slot's per-monitor files in the
 * lblMonFile rows and its dark-mode files in the lblDarkFile rows. Change-mode slots live in
 * model().wall.WC and manual ones in WM. The fixture writes four small picture files under the
 * fake home and gives change slot 2 its own file, a monitor-3 file and a dark file for monitor 1.
 * Each test opens the dialog on a slot, picks cells by click, double click, button or drop, and
 * checks that only OK copies the cells into the slot. For change slots OK also re-arms the
 * schedule and clears LastAppliedSlot. The last tests reach the dialog from frmMain's pop-up menu
 * and check the random panel's monitor choice box.
 */
#include "ui/dialogs/frmSetWMulti.h"

#include "Drops.h"
#include "FindControl.h"
#include "ModalDriver.h"
#include "core/Model.h"
#include "fakes/AppHost.h"
#include "platform/FileChoosers.h"
#include "ui/frmMain.h"
#include "ui/kit/DropRules.h"
#include "ui/kit/EventLabel.h"
#include "ui/kit/Twips.h"
#include "ui/kit/WindowTopmost.h"
#include "ui/panels/RandomPanel.h"
#include "ui/panels/ScheduleTimers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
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

class frmSetWMultiTest : public ::testing::Test, protected test::AppHost {
  protected:
    frmSetWMultiTest() {
        model().se.SeFileName[SoundOk] = "ok.wav";
        model().se.SeFileName[SoundCancel] = "cancel.wav";
        model().se.SeFileName[SoundError] = "error.wav";
        std::filesystem::create_directories(pictures);
        // The pictures exist on disk, so the paths the chooser answers and the drops name are real
        // files.
        for (const char* name : {"own.jpg", "left.jpg", "night.jpg", "other.jpg"})
            test::WriteBytes(pictures + name, "picture");
        // Monitor numbers start at 1 and row r shows monitor r+1. The monitor-3 file therefore
        // shows in lblMonFile row 2, and the monitor-1 dark file shows in lblDarkFile row 0. Row 0
        // of lblMonFile shows WCFileName itself.
        ChangeSlot& s = model().wall.WC[2];
        s.WCFileName = pictures + "own.jpg";
        MonFileOf(s.WCMonFile, 3) = "/pics/third.jpg";
        DarkFileOf(s.WCDarkFile, 1) = "/pics/dark1.jpg";
    }

    // Reads the text of the cell at row r of the named cell array.
    static QString Text(const frmSetWMulti& d, const char* column, int r) {
        return FindAt<EventLabel>(d, column, r)->text();
    }

    // The trailing slash lets file names be appended directly.
    const std::string pictures = home.root() + "pictures/";
};

// Every place, size, font and text the dialog was designed with, in twips.
TEST_F(frmSetWMultiTest, StandsAsDesigned) {
    const struct {
        const char* name;
        int left, top, width, height;
        const char* caption; // nullptr: shows the slot, not a fixed text
        double points;
        bool bold;
    } designed[] = {
        {"Label2", 960, 120, 2535, 180, "通常", 8.25, true},
        {"Label3", 3600, 120, 2535, 180, "ﾀﾞｰｸﾓｰﾄﾞ", 8.25, true},
        {"Label10", 120, 360, 735, 255, "ﾓﾆﾀｰ１", 9.75, true},
        {"Label11", 120, 720, 735, 255, "ﾓﾆﾀｰ２", 9.75, true},
        {"Label12", 120, 1080, 735, 255, "ﾓﾆﾀｰ３", 9.75, true},
        {"Label13", 120, 1440, 735, 255, "ﾓﾆﾀｰ４", 9.75, true},
        {"lblMonFile0", 960, 360, 2535, 255, nullptr, 9, false},
        {"lblMonFile3", 960, 1440, 2535, 255, nullptr, 9, false},
        {"lblDarkFile0", 3600, 360, 2535, 255, nullptr, 9, false},
        {"lblDarkFile3", 3600, 1440, 2535, 255, nullptr, 9, false},
        {"lblWallName", 120, 1800, 6015, 255, "切り替えﾓｰﾄﾞ壁紙３", 9, true},
        {"cmdMonDel", 120, 2160, 1215, 375, "削除", 9.75, true},
        {"cmdMonRegst", 1440, 2160, 1215, 375, "変更", 9.75, true},
        {"cmdCancel", 3720, 2160, 1215, 375, "Cancel", 9.75, true},
        {"cmdOK", 4920, 2160, 1215, 375, "OK", 9.75, true},
        {"Label4", 120, 2640, 6015, 255,
         "*ﾓﾆﾀｰは左から順に１、２…と数えます。空欄はﾓﾆﾀｰ１と同じ壁紙です。", 8.25, false},
        {"Label5", 120, 2845, 6015, 255, "*ﾀﾞｰｸﾓｰﾄﾞ用はﾃﾞｽｸﾄｯﾌﾟがﾀﾞｰｸﾓｰﾄﾞのときに使われます。",
         8.25, false},
    };
    // Slot index 2 is the third change slot, hence the 3 at the end of its name.
    frmSetWMulti d(nullptr, WallModeChange, 2);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("ﾓﾆﾀｰ別･ﾀﾞｰｸﾓｰﾄﾞ用の壁紙"));
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.size(), QSize(Px(6255), Px(3135)));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "a fixed border";
    for (const auto& c : designed) {
        SCOPED_TRACE(c.name);
        auto* w = Find<QWidget>(d, c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(Px(c.left), Px(c.top), Px(c.width), Px(c.height)));
        EXPECT_EQ(w->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), c.points);
        EXPECT_EQ(w->font().bold(), c.bold);
        // The cell labels show slot data, so only their place and font are checked.
        if (!c.caption)
            continue;
        // A named control is either a push button or a label; each is read through its own text().
        if (auto* b = qobject_cast<QPushButton*>(w))
            EXPECT_EQ(b->text(), QString::fromUtf8(c.caption));
        else
            EXPECT_EQ(qobject_cast<QLabel*>(w)->text(), QString::fromUtf8(c.caption));
    }
    // Only the two footnote labels are drawn in red.
    const QColor red(0xFF, 0x00, 0x00);
    EXPECT_EQ(Find<QLabel>(d, "Label4")->palette().color(QPalette::WindowText), red);
    EXPECT_EQ(Find<QLabel>(d, "Label5")->palette().color(QPalette::WindowText), red);
}

TEST_F(frmSetWMultiTest, ShowsTheSlotsCellsWithTheirEmptyTexts) {
    frmSetWMulti d(nullptr, WallModeChange, 2);
    // Row 0 is monitor 1, the slot's own file, and is disabled: it is shown but not edited here.
    EXPECT_EQ(Text(d, "lblMonFile", 0), QString::fromStdString(pictures + "own.jpg"));
    EXPECT_FALSE(FindAt<EventLabel>(d, "lblMonFile", 0)->isEnabled());
    // An empty monitor cell shows the monitor-1 placeholder; an empty dark cell shows the
    // normal-picture placeholder.
    EXPECT_EQ(Text(d, "lblMonFile", 1), QStringLiteral("（ﾓﾆﾀｰ１と同じ）"));
    EXPECT_EQ(Text(d, "lblMonFile", 2), QStringLiteral("/pics/third.jpg"));
    // A filled cell also carries its path as the tool tip.
    EXPECT_EQ(FindAt<EventLabel>(d, "lblMonFile", 2)->toolTip(), QStringLiteral("/pics/third.jpg"));
    EXPECT_EQ(Text(d, "lblMonFile", 3), QStringLiteral("（ﾓﾆﾀｰ１と同じ）"));
    EXPECT_EQ(Text(d, "lblDarkFile", 0), QStringLiteral("/pics/dark1.jpg"));
    for (int r = 1; r < 4; ++r)
        EXPECT_EQ(Text(d, "lblDarkFile", r), QStringLiteral("（通常と同じ）"));
    for (int r = 1; r < 4; ++r)
        EXPECT_TRUE(FindAt<EventLabel>(d, "lblMonFile", r)->isEnabled());
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(FindAt<EventLabel>(d, "lblDarkFile", r)->isEnabled());

    // A manual slot is named as the wallpaper options dialog names it.
    model().wall.WM[0].WMFileName = "/pics/m.jpg";
    // Manual slot index 0 is named with 1, the same index plus one rule as
    // WallName(WallModeChange, 5) giving 6 below.
    frmSetWMulti manual(nullptr, WallModeManual, 0);
    EXPECT_EQ(Find<QLabel>(manual, "lblWallName")->text(), QStringLiteral("ﾏﾆｭｱﾙﾓｰﾄﾞ 壁紙１"));
    EXPECT_EQ(frmSetWMulti::WallName(WallModeChange, 5), QStringLiteral("切り替えﾓｰﾄﾞ壁紙６"));
}

TEST_F(frmSetWMultiTest, WithoutTheSlotsOwnFileEveryCellIsDisabled) {
    // The variants stay stored; they only wait for a file of the slot's own.
    model().wall.WC[2].WCFileName.clear();
    frmSetWMulti d(nullptr, WallModeChange, 2);
    // With no own file, row 0 shows the "none" text, while the stored monitor-3 file is still
    // shown.
    EXPECT_EQ(Text(d, "lblMonFile", 0), QStringLiteral("（なし）"));
    EXPECT_EQ(Text(d, "lblMonFile", 2), QStringLiteral("/pics/third.jpg"));
    for (int r = 0; r < 4; ++r) {
        EXPECT_FALSE(FindAt<EventLabel>(d, "lblMonFile", r)->isEnabled());
        EXPECT_FALSE(FindAt<EventLabel>(d, "lblDarkFile", r)->isEnabled());
    }
    // Both buttons are disabled too, so nothing in the dialog can change a cell.
    EXPECT_FALSE(Find<QPushButton>(d, "cmdMonRegst")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(d, "cmdMonDel")->isEnabled());
    // OK asks for no file and keeps the stored variant unchanged.
    Find<QPushButton>(d, "cmdOK")->click();
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(MonFileOf(model().wall.WC[2].WCMonFile, 3), "/pics/third.jpg");
}

TEST_F(frmSetWMultiTest, ClickPicksTheCellThatChangeAndDeleteActOn) {
    frmSetWMulti d(nullptr, WallModeChange, 2);
    d.show();
    // The first pick is monitor 2 in the normal column, because row 0 cannot be picked.
    EXPECT_EQ(d.SelectedColumn(), frmSetWMulti::NormalColumn);
    EXPECT_EQ(d.SelectedRow(), 1);

    // 変更 asks with the register filter and fills the picked cell.
    QTest::mouseClick(FindAt<EventLabel>(d, "lblDarkFile", 3), Qt::LeftButton);
    EXPECT_EQ(d.SelectedColumn(), frmSetWMulti::DarkColumn);
    EXPECT_EQ(d.SelectedRow(), 3);
    dialogs.answers = {pictures + "night.jpg"};
    Find<QPushButton>(d, "cmdMonRegst")->click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // The chooser is opened for reading, with the slot picture filter.
    EXPECT_EQ(dialogs.asked[0].filter, kSlotPictureFilter);
    EXPECT_FALSE(dialogs.asked[0].save);
    EXPECT_EQ(Text(d, "lblDarkFile", 3), QString::fromStdString(pictures + "night.jpg"));

    // A cancelled chooser leaves the cell.
    dialogs.answers = {""};
    Find<QPushButton>(d, "cmdMonRegst")->click();
    EXPECT_EQ(Text(d, "lblDarkFile", 3), QString::fromStdString(pictures + "night.jpg"));

    // A double click is 変更 on the cell clicked.
    dialogs.answers = {pictures + "left.jpg"};
    QTest::mouseDClick(FindAt<EventLabel>(d, "lblMonFile", 1), Qt::LeftButton);
    // Three asks so far: the button twice and now the double click.
    EXPECT_EQ(dialogs.asked.size(), 3u);
    EXPECT_EQ(d.SelectedRow(), 1);
    EXPECT_EQ(Text(d, "lblMonFile", 1), QString::fromStdString(pictures + "left.jpg"));

    // 削除 empties the picked cell, which then says whose picture it shows.
    QTest::mouseClick(FindAt<EventLabel>(d, "lblMonFile", 2), Qt::LeftButton);
    Find<QPushButton>(d, "cmdMonDel")->click();
    EXPECT_EQ(Text(d, "lblMonFile", 2), QStringLiteral("（ﾓﾆﾀｰ１と同じ）"));
    EXPECT_TRUE(FindAt<EventLabel>(d, "lblMonFile", 2)->toolTip().isEmpty());
    QTest::mouseClick(FindAt<EventLabel>(d, "lblDarkFile", 0), Qt::LeftButton);
    Find<QPushButton>(d, "cmdMonDel")->click();
    EXPECT_EQ(Text(d, "lblDarkFile", 0), QStringLiteral("（通常と同じ）"));

    // Nothing reached the model before OK.
    EXPECT_EQ(MonFileOf(model().wall.WC[2].WCMonFile, 3), "/pics/third.jpg");
    // Monitor 4 of the dark files is still empty in the model; the dialog has only changed its own
    // cells so far.
    EXPECT_EQ(DarkFileOf(model().wall.WC[2].WCDarkFile, 4), "");

    // Schedule stopped and slot 2 marked as last applied, so OK's effects on both are visible.
    model().run.ScheduleArmed = 0;
    model().run.LastAppliedSlot = 2;
    Find<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(sound.played, std::vector<std::string>{"ok.wav"});
    const ChangeSlot& s = model().wall.WC[2];
    EXPECT_EQ(s.WCFileName, pictures + "own.jpg");
    // Monitor 2 now holds left.jpg and the deleted monitor-3 entry is empty. The monitor-1 dark
    // file was deleted, and monitor 4's dark file is night.jpg.
    EXPECT_EQ(s.WCMonFile, (MonFiles{pictures + "left.jpg", "", ""}));
    EXPECT_EQ(s.WCDarkFile, (DarkFiles{"", "", "", pictures + "night.jpg"}));
    EXPECT_EQ(model().run.ScheduleArmed, 1);
    // Clearing LastAppliedSlot means the edited slot is not taken as already applied.
    EXPECT_EQ(model().run.LastAppliedSlot, NoSlot);
}

TEST_F(frmSetWMultiTest, CancelAndEscKeepTheSlotAsItWas) {
    // The snapshot is taken once and must still match after both the Cancel and the Esc round.
    const ChangeSlot before = model().wall.WC[2];
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc);
        sound.played.clear();
        model().run.ScheduleArmed = 0;
        frmSetWMulti d(nullptr, WallModeChange, 2);
        d.show();
        dialogs.answers = {pictures + "other.jpg"};
        // Each round changes one dark cell and deletes a monitor cell, so both arrays would differ
        // if anything leaked.
        QTest::mouseDClick(FindAt<EventLabel>(d, "lblDarkFile", 2), Qt::LeftButton);
        QTest::mouseClick(FindAt<EventLabel>(d, "lblMonFile", 2), Qt::LeftButton);
        Find<QPushButton>(d, "cmdMonDel")->click();
        if (esc)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            Find<QPushButton>(d, "cmdCancel")->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(sound.played, std::vector<std::string>{"cancel.wav"});
        EXPECT_EQ(model().wall.WC[2].WCMonFile, before.WCMonFile);
        EXPECT_EQ(model().wall.WC[2].WCDarkFile, before.WCDarkFile);
        // The schedule stays stopped on Cancel and Esc; only OK on a change slot re-arms it.
        EXPECT_EQ(model().run.ScheduleArmed, 0);
    }
}

TEST_F(frmSetWMultiTest, ManualSlotOkWritesItsCellsAndLeavesTheScheduleAlone) {
    model().wall.WM[1].WMFileName = pictures + "own.jpg";
    model().run.ScheduleArmed = 0;
    frmSetWMulti d(nullptr, WallModeManual, 1);
    d.show();
    // Manual slot index 1 is named with 2.
    EXPECT_EQ(Find<QLabel>(d, "lblWallName")->text(), QStringLiteral("ﾏﾆｭｱﾙﾓｰﾄﾞ 壁紙２"));
    dialogs.answers = {pictures + "left.jpg"};
    QTest::mouseDClick(FindAt<EventLabel>(d, "lblMonFile", 3), Qt::LeftButton);
    Find<QPushButton>(d, "cmdOK")->click();
    // Row 3 is monitor 4; only manual slot 1 changes, slot 0 stays empty, and the schedule is left
    // stopped.
    EXPECT_EQ(MonFileOf(model().wall.WM[1].WMMonFile, 4), pictures + "left.jpg");
    EXPECT_EQ(model().wall.WM[0].WMMonFile, MonFiles{});
    EXPECT_EQ(model().run.ScheduleArmed, 0);
}

TEST_F(frmSetWMultiTest, DropFillsTheCellItFellOnAndARefusalSoundsTheError) {
    frmSetWMulti d(nullptr, WallModeChange, 2);
    d.show();
    EventLabel* cell = FindAt<EventLabel>(d, "lblDarkFile", 2);

    // Two files at once and a folder are both refused, each with its own message.
    const struct {
        const char* what;
        std::unique_ptr<QMimeData> data;
        const char* message;
    } refused[] = {
        {"two files", Files({pictures + "left.jpg", pictures + "night.jpg"}), kDropManyText},
        {"a folder", Files({pictures}), kDropFolderText},
    };
    // Each refusal plays the error sound, shows one box with the shared drop error title and
    // leaves the cell's placeholder.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        sound.played.clear();
        boxes.shown.clear();
        Drop(cell, r.data.get());
        EXPECT_EQ(sound.played, std::vector<std::string>{"error.wav"});
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, r.message);
        EXPECT_EQ(boxes.shown[0].title, kDropErrorTitle);
        EXPECT_EQ(cell->text(), QStringLiteral("（通常と同じ）"));
    }

    boxes.shown.clear();
    // A single picture file is accepted without any box and fills the cell it fell on, text and
    // tool tip.
    const auto one = Files({pictures + "night.jpg"});
    Drop(cell, one.get());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(cell->text(), QString::fromStdString(pictures + "night.jpg"));
    EXPECT_EQ(cell->toolTip(), QString::fromStdString(pictures + "night.jpg"));
    // The picked cell stays where the user put it.
    EXPECT_EQ(d.SelectedColumn(), frmSetWMulti::NormalColumn);
    EXPECT_EQ(d.SelectedRow(), 1);
    // OK stores the dropped file: row 2 of the dark column is monitor 3.
    Find<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(DarkFileOf(model().wall.WC[2].WCDarkFile, 3), pictures + "night.jpg");
}

TEST_F(frmSetWMultiTest, PopUpItemFollowsTheSlotKindAndOpensTheDialogWithTheScheduleStopped) {
    model().app.WndFrontView = 1;
    model().wall.WMode = WallModeChange;
    frmMain w;
    w.show();
    auto* menu = Find<QMenu>(w, "mnuPopUp");
    QAction* multi = Find<QAction>(w, "mnuPopUpMulti");
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->text(), QStringLiteral("ﾓﾆﾀｰ別･ﾀﾞｰｸ用(&M)"));
    // The eighth item, right after 設定(&C).
    ASSERT_EQ(menu->actions().size(), 8);
    // The item must sit directly after mnuPopUpConfig in the menu's action list.
    EXPECT_EQ(menu->actions().indexOf(Find<QAction>(w, "mnuPopUpConfig")) + 1,
              menu->actions().indexOf(multi));

    // Modes are switched in turn, including back to random, so the item's visibility must follow
    // the current mode each time rather than stick.
    const struct {
        uint8_t mode;
        const char* control;
        int index; // -1: not an array
        bool visible;
    } presses[] = {
        {WallModeRandom, "lblWRFolder", -1, false},
        {WallModeChange, "lblWCFName", 2, true},
        {WallModeRandom, "lblWRFolder", -1, false},
        {WallModeManual, "picWMWall", 1, true},
    };
    // A right press on the current mode's control opens the shared pop-up; the item shows only for
    // change and manual slots.
    for (const auto& p : presses) {
        SCOPED_TRACE(p.control);
        w.optWMode_Click(p.mode);
        QWidget* control =
            p.index < 0 ? Find<QWidget>(w, p.control) : FindAt<QWidget>(w, p.control, p.index);
        QTest::mousePress(control, Qt::RightButton);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(multi->isVisible(), p.visible);
        menu->hide();
    }

    // In change mode the wallpaper timer runs; the dialog must stop it while open.
    w.optWMode_Click(WallModeChange);
    ASSERT_TRUE(w.Schedule()->timWall->isActive());
    // SelectedChangeSlot 2 opens the dialog on the third change slot.
    model().run.SelectedChangeSlot = 2;
    bool opened = false;
    test::WhenModal<frmSetWMulti>([&](frmSetWMulti& d) {
        opened = true;
        EXPECT_EQ(Find<QLabel>(d, "lblWallName")->text(), QStringLiteral("切り替えﾓｰﾄﾞ壁紙３"));
        // While the dialog is modal the timer is stopped and the main window no longer stays on
        // top.
        EXPECT_FALSE(w.Schedule()->timWall->isActive());
        EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        dialogs.answers = {pictures + "left.jpg"};
        // Row 1 is monitor 2, which is what the model check below reads.
        QTest::mouseDClick(FindAt<EventLabel>(d, "lblMonFile", 1), Qt::LeftButton);
        Find<QPushButton>(d, "cmdOK")->click();
    });
    multi->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(MonFileOf(model().wall.WC[2].WCMonFile, 2), pictures + "left.jpg");
    // After OK both the timer and the stay-on-top flag are back.
    EXPECT_TRUE(w.Schedule()->timWall->isActive());
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // The random folder has no variants: the item does nothing there.
    w.optWMode_Click(WallModeRandom);
    multi->trigger();
    // No modal widget means no dialog was opened in random mode.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(frmSetWMultiTest, MonitorChoiceBoxSitsInTheRandomFrameAndSetsTheFlag) {
    model().wall.WR.WRMonSel = 1;
    model().wall.WMode = WallModeRandom;
    frmMain w;
    w.show();
    auto* r = Find<RandomPanel>(w, "fraWR");
    auto* box = Find<QCheckBox>(*r, "chkWRMonSel");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), r);
    // The box's place is given in the same twips as the dialog's designed layout.
    EXPECT_EQ(box->geometry(), QRect(Px(3120), Px(600), Px(2175), Px(255)));
    EXPECT_EQ(box->text(), QStringLiteral("ﾓﾆﾀｰごとに選ぶ"));
    EXPECT_TRUE(box->isChecked());
    // Enabled with either source.
    for (int source : {1, 0}) {
        FindAt<QRadioButton>(*r, "optWRMode", source)->click();
        EXPECT_TRUE(box->isEnabled());
    }
    // Each click writes WRMonSel straight to the model, with no OK involved.
    box->click();
    EXPECT_EQ(model().wall.WR.WRMonSel, 0);
    box->click();
    EXPECT_EQ(model().wall.WR.WRMonSel, 1);
    // Outside random mode the box stays but is disabled.
    w.optWMode_Click(WallModeChange);
    EXPECT_FALSE(box->isEnabled());
}

} // namespace
} // namespace zeb
