/*
 * Exercises the dialog that edits the random-mode wallpaper list by driving its widgets rather
 * than its internals. Each test seeds the shared model's names and count with SetList, builds the
 * dialog, clicks, drops or answers file choosers, then checks WorkingList(), the visible rows, the
 * count label and the two delete buttons. The fixture installs scripted file dialogs and a
 * recording cursor into the host for its whole life, so every chooser the dialog opens takes the
 * next entry of dialogs.answers. The model changes only when OK closes the dialog, and the last
 * test checks that the main window stops the rotation timer while the dialog is modal.
 */
#include "ui/dialogs/frmSetWRFName.h"

#include "FindControl.h"
#include "core/Model.h"
#include "fakes/AppHost.h"
#include "platform/FileChoosers.h"
#include "ui/ModalDriver.h"
#include "ui/frmMain.h"
#include "ui/panels/RandomPanel.h"
#include "ui/panels/ScheduleTimers.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>

namespace zeb {
namespace {

using test::Find;
using test::FindAt;

using Paths = std::vector<std::string>;

class frmSetWRFNameTest : public ::testing::Test, protected test::AppHost {
  protected:
    // m_scope is declared after dialogs and cursor, so both exist before WithDialogs takes their
    // addresses. The OK and Cancel sound names let the closing tests tell which button's sound
    // played.
    frmSetWRFNameTest() : m_scope(WithDialogs()) {
        model().se.SeFileName[SoundOk] = "ok.wav";
        model().se.SeFileName[SoundCancel] = "cancel.wav";
    }
    // Copies the default host and points its chooser and cursor slots at this fixture's objects;
    // the pointers stay valid because the fixture outlives every dialog a test builds.
    Host WithDialogs() {
        Host h = host();
        h.dialogs = &dialogs;
        h.cursor = &cursor;
        return h;
    }
    // Writes names and count together so they agree; a test that wants them to disagree overwrites
    // WRRgFileNum afterwards.
    static void SetList(const Paths& files) {
        model().wall.WR.list.WRRgFileName = files;
        model().wall.WR.list.WRRgFileNum = int16_t(files.size());
    }
    static QString Count(int n) { return QStringLiteral("登録ﾌｧｲﾙ数：") + QString::number(n); }
    // Rows are read back as std::strings so they compare directly with WorkingList() or a Paths
    // literal.
    static Paths Shown(const frmSetWRFName& d) {
        Paths out;
        for (int r = 0; r < Find<QListWidget>(d, "lstRgFileList")->count(); ++r)
            out.push_back(Find<QListWidget>(d, "lstRgFileList")->item(r)->text().toStdString());
        return out;
    }
    // A real drop as the desktop delivers it: enter first, then the drop.
    static void Drop(QWidget* target, const QStringList& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        // A scroll area receives drag and drop on its viewport, so both events go there; the cast
        // assumes target is a QAbstractScrollArea. If the enter is refused the ASSERT returns from
        // Drop before the drop is sent.
        QWidget* surface = qobject_cast<QAbstractScrollArea*>(target)->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &drop);
    }

    test::ScriptedDialogs dialogs;
    test::RecordingCursor cursor;
    test::TempFolder folder;

  private:
    ScopedHost m_scope;
};

TEST_F(frmSetWRFNameTest, OpensOnTheStoredListAndItsCount) {
    SetList({"/p/a.bmp", "/p/b.jpg", "/p/c.ico"});
    // Three stored names with a count of 2 open as two rows and a count of 2.
    model().wall.WR.list.WRRgFileNum = 2; // the count rules, not the storage
    frmSetWRFName d(nullptr);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("ランダムモードの壁紙の追加・削除"));
    EXPECT_EQ(Shown(d), (Paths{"/p/a.bmp", "/p/b.jpg"}));
    EXPECT_EQ(Find<QLabel>(d, "lblFileNum")->text(), Count(2));
    EXPECT_TRUE(Find<QPushButton>(d, "cmdAllDel")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(d, "cmdDel")->isEnabled());

    // A damaged count larger than the list reads no further than the list.
    model().wall.WR.list.WRRgFileNum = 40;
    // With 3 names and a count of 40, the label reads 3.
    frmSetWRFName damaged(nullptr);
    EXPECT_EQ(Find<QLabel>(damaged, "lblFileNum")->text(), Count(3));
}

// Only regular files whose extension is a picture type are taken, in drop order after the existing
// entry, and the extension match ignores case. Of the eleven dropped paths, b.txt, f.tiff and the
// extensionless hpng are refused, and the directories pics.bmp and more.png are skipped despite
// their names, leaving 1 + 6 = 7 entries. No message box or sound follows, and the cursor is set
// busy once and restored once.
TEST_F(frmSetWRFNameTest, DropTakesOnlyPictureFilesInTheirOrder) {
    SetList({"/p/old.bmp"});
    for (const char* name :
         {"a.BMP", "b.txt", "c.gif", "photo.jpeg", "d.Jpg", "e.WEBP", "f.tiff", "g.jxl", "hpng"})
        test::WriteBytes(folder.path() + name, "x");
    std::filesystem::create_directory(folder.path() + "pics.bmp");
    std::filesystem::create_directory(folder.path() + "more.png");
    const QString f = QString::fromStdString(folder.path());
    frmSetWRFName d(nullptr);
    Drop(Find<QListWidget>(d, "lstRgFileList"),
         {f + "a.BMP", f + "b.txt", f + "pics.bmp", f + "c.gif", f + "photo.jpeg", f + "d.Jpg",
          f + "e.WEBP", f + "f.tiff", f + "more.png", f + "g.jxl", f + "hpng"});
    const std::string p = folder.path();
    EXPECT_EQ(d.WorkingList(), (Paths{"/p/old.bmp", p + "a.BMP", p + "c.gif", p + "photo.jpeg",
                                      p + "d.Jpg", p + "e.WEBP", p + "g.jxl"}));
    EXPECT_EQ(Shown(d), d.WorkingList());
    EXPECT_EQ(Find<QLabel>(d, "lblFileNum")->text(), Count(7));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(sound.played.empty());
    EXPECT_EQ(cursor.transitions, (std::vector<bool>{true, false}));
}

TEST_F(frmSetWRFNameTest, AppendTakesAnyChosenFileEvenTwice) {
    // The empty second answer adds nothing. The same path chosen twice is kept twice, and it is
    // accepted though no such file is created here.
    dialogs.answers = {"/nowhere/photo.jpeg", "", "/nowhere/photo.jpeg"};
    frmSetWRFName d(nullptr);
    for (int n = 0; n < 3; ++n)
        Find<QPushButton>(d, "cmdAppend")->click();
    EXPECT_EQ(d.WorkingList(), (Paths{"/nowhere/photo.jpeg", "/nowhere/photo.jpeg"}));
    EXPECT_EQ(Find<QLabel>(d, "lblFileNum")->text(), Count(2));
    ASSERT_EQ(dialogs.asked.size(), 3u);
    // Only the first request is inspected: an open dialog, not a save one, using the random-list
    // filter.
    EXPECT_EQ(dialogs.asked[0].filter, kRandomListFilter);
    EXPECT_FALSE(dialogs.asked[0].save);
}

TEST_F(frmSetWRFNameTest, DeleteRemovesTheSelectedRowsAndKeepsTheOrder) {
    SetList({"/p/1.bmp", "/p/2.bmp", "/p/3.bmp", "/p/4.bmp", "/p/5.bmp"});
    frmSetWRFName d(nullptr);
    // The dialog is shown so visualItemRect returns real geometry for the clicks. A plain click on
    // row 0 and a Ctrl-click on row 2 select the first and third entries, so deleting leaves 2, 4
    // and 5 in their order.
    d.show();
    QListWidget* list = Find<QListWidget>(d, "lstRgFileList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_TRUE(Find<QPushButton>(d, "cmdDel")->isEnabled());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(2)).center());
    ASSERT_EQ(list->selectedItems().size(), 2);
    Find<QPushButton>(d, "cmdDel")->click();
    EXPECT_EQ(d.WorkingList(), (Paths{"/p/2.bmp", "/p/4.bmp", "/p/5.bmp"}));
    EXPECT_EQ(Shown(d), d.WorkingList());
    EXPECT_EQ(Find<QLabel>(d, "lblFileNum")->text(), Count(3));
    EXPECT_FALSE(Find<QPushButton>(d, "cmdDel")->isEnabled());
}

// An empty list opens with delete-all enabled, and a click on it changes nothing. Clearing a
// non-empty list disables both delete buttons, and an append re-enables only delete-all until a
// row is clicked.
TEST_F(frmSetWRFNameTest, DeleteAllEnablingRules) {
    {
        SetList({});
        frmSetWRFName empty(nullptr);
        EXPECT_TRUE(Find<QPushButton>(empty, "cmdAllDel")->isEnabled());
        Find<QPushButton>(empty, "cmdAllDel")->click();
        EXPECT_TRUE(Find<QPushButton>(empty, "cmdAllDel")->isEnabled())
            << "nothing happens on an empty list";
        EXPECT_EQ(Find<QLabel>(empty, "lblFileNum")->text(), Count(0));
    }
    SetList({"/p/1.bmp", "/p/2.bmp"});
    frmSetWRFName d(nullptr);
    d.show();
    Find<QListWidget>(d, "lstRgFileList")->setCurrentRow(1);
    ASSERT_TRUE(Find<QPushButton>(d, "cmdDel")->isEnabled());
    Find<QPushButton>(d, "cmdAllDel")->click();
    EXPECT_TRUE(d.WorkingList().empty());
    EXPECT_EQ(Find<QListWidget>(d, "lstRgFileList")->count(), 0);
    EXPECT_EQ(Find<QLabel>(d, "lblFileNum")->text(), Count(0));
    EXPECT_FALSE(Find<QPushButton>(d, "cmdAllDel")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(d, "cmdDel")->isEnabled());

    dialogs.answers = {"/p/new.bmp"};
    Find<QPushButton>(d, "cmdAppend")->click();
    EXPECT_TRUE(Find<QPushButton>(d, "cmdAllDel")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(d, "cmdDel")->isEnabled()) << "until an entry is clicked";
    QListWidget* list = Find<QListWidget>(d, "lstRgFileList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_TRUE(Find<QPushButton>(d, "cmdDel")->isEnabled());
}

// Each case deletes row 0 and appends /p/3.bmp before closing. Only OK writes {2, 3} and a count
// of 2 back and plays the OK sound; Cancel, Enter in the list and Esc all hide the dialog, leave
// the stored list and play the cancel sound.
TEST_F(frmSetWRFNameTest, OkWritesTheListBackAndCancelEnterAndEscDoNot) {
    const Paths stored = {"/p/1.bmp", "/p/2.bmp"};
    const struct {
        const char* how;
        std::function<void(frmSetWRFName&)> close;
        bool kept;
    } cases[] = {
        {"ok", [](frmSetWRFName& d) { Find<QPushButton>(d, "cmdOK")->click(); }, true},
        {"cancel", [](frmSetWRFName& d) { Find<QPushButton>(d, "cmdCancel")->click(); }, false},
        {"enter",
         [](frmSetWRFName& d) {
             QTest::keyClick(Find<QListWidget>(d, "lstRgFileList"), Qt::Key_Return);
         },
         false},
        {"esc", [](frmSetWRFName& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        SetList(stored);
        // The model and the sound log persist across loop passes, so both are reset for each case.
        sound.played.clear();
        dialogs.answers = {"/p/3.bmp"};
        frmSetWRFName d(nullptr);
        d.show();
        Find<QListWidget>(d, "lstRgFileList")->setCurrentRow(0);
        Find<QPushButton>(d, "cmdDel")->click();
        Find<QPushButton>(d, "cmdAppend")->click();
        c.close(d);
        EXPECT_FALSE(d.isVisible());
        const RandomList& list = model().wall.WR.list;
        const Paths expected = c.kept ? Paths{"/p/2.bmp", "/p/3.bmp"} : stored;
        EXPECT_EQ(list.WRRgFileNum, int16_t(expected.size()));
        EXPECT_EQ(list.WRRgFileName, expected);
        EXPECT_EQ(sound.played, Paths{c.kept ? "ok.wav" : "cancel.wav"});
    }
}

// WhenModal runs its callback once the dialog is modal, inside the button's click. The rotation
// timer must be stopped then and running again after Cancel. The button is enabled explicitly so
// the click is delivered whatever state the main window left it in.
TEST_F(frmSetWRFNameTest, RegisterButtonStopsTheRotationWhileOpen) {
    model().wall.WMode = WallModeRandom;
    model().wall.WR.WRMode = RandomSourceList;
    frmMain w;
    w.show();
    w.Schedule()->StartModeTimers(WallModeRandom);
    bool opened = false;
    test::WhenModal<frmSetWRFName>([&](frmSetWRFName& d) {
        opened = true;
        EXPECT_FALSE(w.Schedule()->timWRChange->isActive());
        Find<QPushButton>(d, "cmdCancel")->click();
    });
    Find<QPushButton>(w, "cmdWRResist")->setEnabled(true);
    Find<QPushButton>(w, "cmdWRResist")->click();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(w.Schedule()->timWRChange->isActive());
}

} // namespace
} // namespace zeb
