/*
 * Drives the main window's File menu and the save-title dialog as a user would, then checks the
 * shared model, the files on disk and what the fake host recorded. The fixture takes its fakes
 * from WallHost: `dialogs.answers` queues what the file chooser returns and `dialogs.asked`
 * records each request, `boxes` does the same for message boxes, and `sound.played` lists the
 * sound files played. Most tests fill the model before building `frmMain`, and the window shows
 * that state from the start. Two helpers write a configuration file to disk or run Save As with a
 * scripted title dialog.
 */
#include "ui/commands/FileCommands.h"

#include "FindControl.h"
#include "ModalDriver.h"
#include "WallHost.h"
#include "files/SettingsFile.h"
#include "platform/FileChoosers.h"
#include "ui/dialogs/frmSaveTitle.h"
#include "ui/frmMain.h"
#include "ui/kit/EventLabel.h"
#include "ui/panels/ManualPanel.h"
#include "ui/panels/ModePanel.h"
#include "ui/panels/RandomPanel.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace zeb {
namespace {

using test::Find;
using test::FindAt;

class FileCommandsTest : public ::testing::Test, protected test::WallHost {
  protected:
    // Each result sound gets its own path, so a test can tell from `sound.played` whether OK,
    // Cancel or Error sounded.
    FileCommandsTest() {
        model().se.SeFileName[SoundOk] = "/s/ok.wav";
        model().se.SeFileName[SoundCancel] = "/s/cancel.wav";
        model().se.SeFileName[SoundError] = "/s/error.wav";
    }

    // A configuration on disk that differs from the defaults in every group.
    std::string SavedConfiguration(const std::string& name, const std::string& randomFolder) {
        // The current wall settings are kept so they can be put back after writing, so the file on
        // disk differs from the model the test works with, and loading it shows a visible change.
        const WallSettings before = model().wall;
        WallSettings& wall = model().wall;
        wall.SaveTitle = "evening";
        wall.WMode = WallModeManual;
        wall.WC[5].WCFileName = "/pictures/five.bmp";
        wall.WR.WRFolderName = randomFolder;
        wall.WR.WRInterval = 1200;
        wall.WM[0] = {Picture("manual.bmp", {8, 8}, Qt::red), 1, 0, 0, 0};
        const std::string path = folder.path() + name;
        // A successful write is expected to return 1; the path is returned either way.
        EXPECT_EQ(WriteSettingsFile(path), 1);
        model().wall = before;
        return path;
    }

    // Save As with the title dialog answered by `act`.
    void SaveAs(frmMain& w, std::function<void(frmSaveTitle&)> act) {
        // The answer for the title dialog is registered before the menu action fires, because the
        // action itself opens that dialog.
        test::WhenModal<frmSaveTitle>(act);
        Find<QAction>(w, "mnuFileASave")->trigger();
    }
};

TEST_F(FileCommandsTest, SaveAsAddsTheExtensionUnlessTheNameEndsInZeb) {
    model().app.AutoBackUp = 0;
    frmMain w;
    // Save starts disabled because there is no current file yet to overwrite.
    EXPECT_FALSE(Find<QAction>(w, "mnuFileSave")->isEnabled());
    const struct {
        const char* typed;
        const char* written;
    } names[] = {{"sky", "sky.zeb"}, {"SKY.ZEB", "SKY.ZEB"}, {"sky.txt", "sky.txt.zeb"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.typed);
        // Sounds are cleared each round so the check below sees exactly one OK sound for each
        // save.
        sound.played.clear();
        // The file chooser's single queued answer is the name the user typed, and it becomes the
        // path to save to.
        dialogs.answers = {folder.path() + n.typed};
        SaveAs(w, [](frmSaveTitle& d) {
            // A non-ASCII title checks that the title reaches the model unchanged.
            Find<QLineEdit>(d, "txtSaveTitle")->setText(QStringLiteral("夜の壁紙"));
            QTest::mouseClick(Find<QPushButton>(d, "cmdOK"), Qt::LeftButton);
        });
        const std::string written = folder.path() + n.written;
        EXPECT_TRUE(std::filesystem::exists(written));
        // A successful save makes the written path the current file, and that enables Save.
        EXPECT_EQ(model().run.SettingsFilePath, written);
        EXPECT_TRUE(Find<QAction>(w, "mnuFileSave")->isEnabled());
        EXPECT_EQ(model().wall.SaveTitle, "夜の壁紙");
        EXPECT_EQ(sound.played, std::vector<std::string>{"/s/ok.wav"});
        ASSERT_FALSE(dialogs.asked.empty());
        // The chooser was asked in save mode with the save filter, not the open one.
        EXPECT_TRUE(dialogs.asked.back().save);
        EXPECT_EQ(dialogs.asked.back().filter, kZebSaveFilter);
    }
    EXPECT_TRUE(boxes.shown.empty());

    // A write that fails says nothing, keeps the current file and still closes with Ok.
    sound.played.clear();
    // The folder does not exist, so the write fails.
    dialogs.answers = {folder.path() + "no-such-folder/sky"};
    SaveAs(w, [](frmSaveTitle& d) {
        QTest::mouseClick(Find<QPushButton>(d, "cmdOK"), Qt::LeftButton);
    });
    // The current file is still the last one saved, the third row's "sky.txt.zeb".
    EXPECT_EQ(model().run.SettingsFilePath, folder.path() + "sky.txt.zeb");
    EXPECT_EQ(sound.played, std::vector<std::string>{"/s/ok.wav"});
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FileCommandsTest, TitleDialogRefusesAnEmptyTitleAndKeepsATypedOneAfterCancel) {
    frmMain w;
    SaveAs(w, [&](frmSaveTitle& d) {
        // With no title typed yet, the box starts with a default title.
        EXPECT_EQ(Find<QLineEdit>(d, "txtSaveTitle")->text(), QStringLiteral("（無題）"));
        Find<QLineEdit>(d, "txtSaveTitle")->clear();
        QTest::mouseClick(Find<QPushButton>(d, "cmdOK"), Qt::LeftButton);
        // An empty title is refused: the dialog stays open, shows one exclamation box and plays
        // the error sound, which is the first entry checked at the end.
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "セーブデータの題名を入力してください！");
        EXPECT_EQ(boxes.shown[0].title, "題名が入力されていません");
        EXPECT_EQ(boxes.shown[0].style, MbOk | MbIconExclamation);
        // OK with a title, the file dialog cancelled, then Cancel.
        Find<QLineEdit>(d, "txtSaveTitle")->setText(QStringLiteral("draft"));
        // The chooser has no queued answer here, so no file is chosen; the title dialog stays open
        // and plays no sound.
        QTest::mouseClick(Find<QPushButton>(d, "cmdOK"), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        // Escape closes the dialog as Cancel, which adds the cancel sound.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(sound.played, (std::vector<std::string>{"/s/error.wav", "/s/cancel.wav"}));
    // The typed title stays in the model even though nothing was saved, and the next Save As shows
    // it again.
    EXPECT_EQ(model().wall.SaveTitle, "draft");
    // With no file chosen there is still no current file, and Save stays disabled.
    EXPECT_EQ(model().run.SettingsFilePath, "");
    EXPECT_FALSE(Find<QAction>(w, "mnuFileSave")->isEnabled());
    SaveAs(w, [](frmSaveTitle& d) {
        EXPECT_EQ(Find<QLineEdit>(d, "txtSaveTitle")->text(), QStringLiteral("draft"));
        QTest::mouseClick(Find<QPushButton>(d, "cmdCancel"), Qt::LeftButton);
    });
}

TEST_F(FileCommandsTest, EnterInTheTitleBoxPressesNoButton) {
    frmSaveTitle d;
    d.show();
    // Return and Enter are separate keys, so both are tried. From the title box neither one
    // reaches OK or Cancel, so no chooser request and no sound follow.
    QTest::keyClick(Find<QLineEdit>(d, "txtSaveTitle"), Qt::Key_Return);
    QTest::keyClick(Find<QLineEdit>(d, "txtSaveTitle"), Qt::Key_Enter);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(sound.played.empty());
    // A button with the focus still takes Enter.
    QTest::keyClick(Find<QPushButton>(d, "cmdCancel"), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(sound.played, std::vector<std::string>{"/s/cancel.wav"});
}

TEST_F(FileCommandsTest, TitleDialogMovesWhenItsSurfaceIsDragged) {
    frmSaveTitle d;
    d.show();
    const QPoint before = d.pos();
    // Press and release are (30, 20) apart, and the window must move by exactly that offset.
    QTest::mousePress(&d, Qt::LeftButton, {}, {10, 70});
    // The move is built by hand so that it reports the left button as held, as a drag does.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 90), d.mapToGlobal(QPointF(40, 90)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d, &move);
    QTest::mouseRelease(&d, Qt::LeftButton, {}, {40, 90});
    EXPECT_EQ(d.pos(), before + QPoint(30, 20));
}

TEST_F(FileCommandsTest, SaveAsksFirstAndForgetsAFileThatWentAway) {
    // The file holds the saved interval of 1200. The model is then set to 300, so the text
    // ",300\r\n" in the file shows whether a save wrote it.
    const std::string path = SavedConfiguration("mine.zeb", "");
    model().app.AutoBackUp = 0;
    frmMain w;
    // The current file and Save's enabled state are set directly, as if the file had been opened.
    model().run.SettingsFilePath = path;
    Find<QAction>(w, "mnuFileSave")->setEnabled(true);
    model().wall.WR.WRInterval = 300;

    // Answering No leaves the file untouched.
    boxes.answers = {IdNo};
    Find<QAction>(w, "mnuFileSave")->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The confirmation names the full path of the file.
    EXPECT_EQ(boxes.shown[0].text, path + "に上書き保存します。\n\rよろしいですか？ ");
    EXPECT_EQ(boxes.shown[0].title, "上書き保存の確認");
    EXPECT_EQ(boxes.shown[0].style, MbYesNo | MbIconExclamation);
    EXPECT_EQ(test::ReadBytes(path).find(",300\r\n"), std::string::npos);

    boxes.answers = {IdYes};
    Find<QAction>(w, "mnuFileSave")->trigger();
    EXPECT_NE(test::ReadBytes(path).find(",300\r\n"), std::string::npos);
    EXPECT_TRUE(Find<QAction>(w, "mnuFileSave")->isEnabled());

    // With the file deleted, Yes brings the total to three boxes. The third save therefore showed
    // only its confirmation, did not create the file again, dropped the current file and disabled
    // Save.
    std::filesystem::remove(path);
    boxes.answers = {IdYes};
    Find<QAction>(w, "mnuFileSave")->trigger();
    EXPECT_EQ(boxes.shown.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(model().run.SettingsFilePath, "");
    EXPECT_FALSE(Find<QAction>(w, "mnuFileSave")->isEnabled());
    // Save plays no sound in any of these cases, unlike Save As.
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(FileCommandsTest, OpenLoadsTheFileRebuildsTheFolderListAndShowsIt) {
    const std::string pictures = folder.path() + "pictures/";
    std::filesystem::create_directory(pictures);
    // Six pictures of three kinds with mixed-case extensions, plus a text file that the list must
    // leave out.
    for (const char* name : {"c.jpg", "a.BMP", "b.bmp", "x.ico", "d.JPG", "z.bmp", "notes.txt"})
        test::WriteBytes(pictures + name, "x");
    // The saved configuration points its random folder here, so opening it rebuilds the list from
    // this folder.
    const std::string path = SavedConfiguration("open.zeb", pictures);
    // Miniatures are turned on so the manual slot's picture can be checked.
    model().app.WMPrevView = 1;
    frmMain w;
    dialogs.answers = {path};
    Find<QAction>(w, "mnuFileOpen")->trigger();

    EXPECT_EQ(dialogs.asked.at(0).filter, kZebOpenFilter);
    EXPECT_EQ(model().run.SettingsFilePath, path);
    EXPECT_TRUE(Find<QAction>(w, "mnuFileSave")->isEnabled());
    EXPECT_EQ(model().wall.WMode, WallModeManual);
    EXPECT_TRUE(FindAt<QRadioButton>(w, "optWMode", WallModeManual)->isChecked());
    const RandomSettings& wr = model().wall.WR;
    // Six entries: the text file is skipped and upper-case extensions still count.
    ASSERT_EQ(wr.WRFileNum, 6);
    std::vector<std::string> kinds;
    for (int i = 0; i < wr.WRFileNum; ++i) {
        // rfind at position 0 checks that each entry starts with the folder path, so the list
        // holds full paths.
        EXPECT_EQ(wr.WRFileList[size_t(i)].rfind(pictures, 0), 0u);
        kinds.push_back(
            QString::fromStdString(wr.WRFileList[size_t(i)]).right(3).toLower().toStdString());
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"bmp", "bmp", "bmp", "ico", "jpg", "jpg"}))
        << "BMP files first, then ICO, then JPG";
    // The manual slot's miniature is drawn from the file just opened.
    EXPECT_FALSE(FindAt<EventLabel>(w, "picWMWall", 0)->pixmap().isNull());
    EXPECT_EQ(FindAt<EventLabel>(w, "picWMWall", 0)->toolTip().toStdString(),
              model().wall.WM[0].WMFileName);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FileCommandsTest, OpenCancelledOrFailedChangesNothingButTheModeSwitchRuns) {
    model().wall.WMode = WallModeRandom;
    model().wall.WC[1].WCFileName = "/kept.bmp";
    frmMain w;
    // The Change option is checked by hand. After the cancelled open, Random is checked again,
    // matching the mode the model started in.
    FindAt<QRadioButton>(w, "optWMode", WallModeChange)->setChecked(true);
    // An empty path from the chooser is a cancelled choice: no box, and the change slot keeps its
    // file.
    dialogs.answers = {""};
    Find<QAction>(w, "mnuFileOpen")->trigger();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(model().wall.WC[1].WCFileName, "/kept.bmp");
    EXPECT_TRUE(FindAt<QRadioButton>(w, "optWMode", WallModeRandom)->isChecked());
    EXPECT_FALSE(Find<QAction>(w, "mnuFileSave")->isEnabled());

    const std::string broken = folder.path() + "broken.zeb";
    // A file that is not a configuration makes the load fail with one box, and no current file is
    // set.
    test::WriteBytes(broken, "not a configuration\r\n");
    dialogs.answers = {broken};
    Find<QAction>(w, "mnuFileOpen")->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "ロード失敗！");
    EXPECT_EQ(model().run.SettingsFilePath, "");
    EXPECT_FALSE(Find<QAction>(w, "mnuFileSave")->isEnabled());
}

TEST_F(FileCommandsTest, OpenWithAnUnreadableRandomFolderGivesAnEmptyList) {
    // The saved configuration names a random folder that does not exist.
    const std::string path = SavedConfiguration("gone.zeb", folder.path() + "no-such-folder/");
    frmMain w;
    // A non-zero count set beforehand shows that opening resets it to zero instead of keeping the
    // old list. The open itself still succeeds, with no box.
    model().wall.WR.WRFileNum = 4;
    dialogs.answers = {path};
    Find<QAction>(w, "mnuFileOpen")->trigger();
    EXPECT_EQ(model().run.SettingsFilePath, path);
    EXPECT_EQ(model().wall.WR.WRFileNum, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FileCommandsTest, ClearAllOnlyOnYesAndLeavesTheCurrentFileAlone) {
    model().app.WMPrevView = 1;
    model().wall.WMode = WallModeManual;
    // Every field of change slot 5 is set away from its default so the reset can be seen.
    model().wall.WC[5] = {"/five.bmp", 3, 7, 30, 1, 1, 1, 1};
    model().wall.WR.WRInterval = 60;
    model().wall.WM[0] = {Picture("m.bmp", {8, 8}, Qt::red), 1, 1, 0, 0};
    model().wall.SaveTitle = "kept";
    frmMain w;
    // The thumbnails are drawn now so that their clearing can be checked later.
    Find<ManualPanel>(w, "fraWM")->RefreshThumbnails(true);
    model().run.SettingsFilePath = "/configs/current.zeb";
    Find<QAction>(w, "mnuFileSave")->setEnabled(true);

    // Answering No leaves everything in place, the drawn thumbnail included.
    boxes.answers = {IdNo};
    Find<QAction>(w, "mnuFileClear")->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "壁紙の設定をすべてクリアします。\n\rよろしいですか？");
    EXPECT_EQ(boxes.shown[0].title, "設定クリアの確認");
    EXPECT_EQ(boxes.shown[0].style, MbYesNo | MbIconQuestion);
    EXPECT_EQ(model().wall.WC[5].WCFileName, "/five.bmp");
    EXPECT_FALSE(FindAt<EventLabel>(w, "picWMWall", 0)->pixmap().isNull());

    boxes.answers = {IdYes};
    Find<QAction>(w, "mnuFileClear")->trigger();
    // After Yes the wall settings hold their defaults: change mode, slot 5 empty at hour 20 minute
    // 0, and a random interval of 600.
    const WallSettings& wall = model().wall;
    EXPECT_EQ(wall.WMode, WallModeChange);
    EXPECT_EQ(wall.WC[5].WCFileName, "");
    EXPECT_EQ(wall.WC[5].WCDay, 0);
    EXPECT_EQ(wall.WC[5].WCHour, 20);
    EXPECT_EQ(wall.WC[5].WCMin, 0);
    EXPECT_EQ(wall.WR.WRInterval, 600);
    EXPECT_EQ(wall.WM[0].WMFileName, "");
    // The save title and the current file are not part of what is cleared.
    EXPECT_EQ(wall.SaveTitle, "kept");
    EXPECT_TRUE(FindAt<EventLabel>(w, "picWMWall", 0)->pixmap().isNull());
    EXPECT_EQ(Find<EventLabel>(w, "lblWMPosition")->text(), QStringLiteral("中央表示"));
    EXPECT_EQ(model().run.SettingsFilePath, "/configs/current.zeb");
    EXPECT_TRUE(Find<QAction>(w, "mnuFileSave")->isEnabled());
}

TEST_F(FileCommandsTest, ClearAllInRandomModeLeavesTheFolderSourceUsable) {
    model().wall.WMode = WallModeRandom;
    model().wall.WR.WRMode = RandomSourceList;
    frmMain w;
    RandomPanel* random = Find<RandomPanel>(w, "fraWR");
    // In list mode the Resist button is usable before the clear.
    ASSERT_TRUE(Find<QPushButton>(*random, "cmdWRResist")->isEnabled());

    boxes.answers = {IdYes};
    Find<QAction>(w, "mnuFileClear")->trigger();
    // The cleared settings choose the folder: its controls are the usable ones.
    EXPECT_TRUE(FindAt<QRadioButton>(*random, "optWRMode", RandomSourceFolder)->isChecked());
    EXPECT_TRUE(Find<EventLabel>(*random, "lblWRFolder")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(*random, "cmdWRFolder")->isEnabled());
    // Only position label 0 is enabled, and the list's Resist button is disabled.
    EXPECT_TRUE(FindAt<EventLabel>(*random, "lblWRPosition", 0)->isEnabled());
    EXPECT_FALSE(FindAt<EventLabel>(*random, "lblWRPosition", 1)->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(*random, "cmdWRResist")->isEnabled());
}

TEST_F(FileCommandsTest, ClearAllEmptiesTheThumbnailTooltipsAsOpenDoes) {
    model().app.WMPrevView = 1;
    model().wall.WMode = WallModeManual;
    model().wall.WM[0] = {Picture("m0.bmp", {8, 8}, Qt::red), 1, 0, 0, 0};
    // A second slot with a picture makes the tooltip check cover more than slot 0.
    model().wall.WM[1] = {Picture("m1.bmp", {8, 8}, Qt::blue), 0, 0, 0, 0};
    frmMain w;
    ASSERT_FALSE(FindAt<EventLabel>(w, "picWMWall", 1)->toolTip().isEmpty());

    boxes.answers = {IdYes};
    Find<QAction>(w, "mnuFileClear")->trigger();
    // Every manual slot loses both its picture and its tooltip.
    for (int j = 0; j < ManualSlotCount; ++j) {
        EXPECT_TRUE(FindAt<EventLabel>(w, "picWMWall", j)->pixmap().isNull()) << j;
        EXPECT_TRUE(FindAt<EventLabel>(w, "picWMWall", j)->toolTip().isEmpty()) << j;
    }
}

} // namespace
} // namespace zeb
