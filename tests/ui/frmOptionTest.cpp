/*
 * Tests the options dialog frmOption. It shows the model's AppOptions and WndPlace, writes them
 * back only on OK and plays the ok or cancel sound. The main window's two openers drop its
 * stay-on-top flag while the dialog is up. The fixture builds a host whose file dialogs are
 * scripted, so the paint program chooser returns answers set by each test. frmOptionLoginTest
 * covers the login box, whose state is the autostart entry file under ConfigHomeFolder() and
 * nothing else. It tries entries written by the user, symbolic links and a folder the running user
 * cannot write.
 */
#include "ui/dialogs/frmOption.h"

#include "FindControl.h"
#include "core/Model.h"
#include "fakes/AppHost.h"
#include "fakes/ChildProcess.h"
#include "platform/AutostartEntry.h"
#include "platform/FileChoosers.h"
#include "platform/Folders.h"
#include "ui/ModalDriver.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace zeb {
namespace {

namespace fs = std::filesystem;
using test::Find;
using test::FindAt;
using test::ReadBytes;
using test::WriteBytes;

class frmOptionTest : public ::testing::Test, protected test::AppHost {
  protected:
    // dialogs is declared before m_scope, so it is already built when WithDialogs takes its
    // address for the host that m_scope holds.
    frmOptionTest() : m_scope(WithDialogs()) {
        // Distinct names for the OK and Cancel sounds let each test tell from sound.played which
        // button closed the dialog.
        model().se.SeFileName[SoundOk] = "ok.wav";
        model().se.SeFileName[SoundCancel] = "cancel.wav";
        // A known path shows the field is filled from the model rather than left empty.
        model().app.PEditerPath = "/usr/bin/paint";
    }
    // Copies the default fake host and swaps in only the scripted file dialogs.
    Host WithDialogs() {
        Host h = host();
        h.dialogs = &dialogs;
        return h;
    }
    test::ScriptedDialogs dialogs;

  private:
    ScopedHost m_scope;
};

// Each tick follows its model field (0 unticked, 1 ticked), and WndPlace comes from the window
// settings rather than AppOptions.
TEST_F(frmOptionTest, ShowsTheOptionsAndTheirCaptions) {
    model().app.TitleShow = 0;
    model().app.StartWndStyle = 1;
    model().wnd.WndPlace = 1;
    model().app.TempDelete = 0;
    model().app.AutoBackUp = 1;
    frmOption d(nullptr);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("環境設定"));
    EXPECT_FALSE(Find<QCheckBox>(d, "chkTitleShow")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(d, "chkStartWndStyle")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(d, "chkWndPlace")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(d, "chkTempDelete")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(d, "chkAutoBackUp")->isChecked());
    // The auto-save box exists but is both hidden and disabled, so it can never change anything.
    EXPECT_TRUE(Find<QCheckBox>(d, "chkAutoSave")->isHidden());
    EXPECT_FALSE(Find<QCheckBox>(d, "chkAutoSave")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>(d, "txtPEditer")->text(), QStringLiteral("/usr/bin/paint"));
    // The program path is read-only: it changes only through the chooser button.
    EXPECT_TRUE(Find<QLineEdit>(d, "txtPEditer")->isReadOnly());
    EXPECT_EQ(Find<QCheckBox>(d, "chkWndPlace")->text(), QStringLiteral("Windowの位置を保存"));
    EXPECT_EQ(Find<QCheckBox>(d, "chkPEditer")->text(),
              QStringLiteral("関連付けされているものを使用する"));
}

// Like the temporary file's box, the lock screen's acts at the next change: OK
// stores it in the model, Cancel leaves it.
TEST_F(frmOptionTest, LockScreenBoxEditsLockSetOnOkOnly) {
    // All four pairs of start value and closing button are run, each on a fresh dialog.
    for (uint8_t before : {0, 1}) {
        for (const char* button : {"cmdCancel", "cmdOK"}) {
            SCOPED_TRACE(std::string(button) + " from " + std::to_string(before));
            model().app.LockSet = before;
            frmOption d(nullptr);
            QCheckBox* box = Find<QCheckBox>(d, "chkLockSet");
            EXPECT_EQ(box->text(), QStringLiteral("ﾛｯｸ画面にも設定する"));
            EXPECT_EQ(box->isChecked(), before == 1);
            box->click();
            Find<QPushButton>(d, button)->click();
            const bool ok = std::string(button) == "cmdOK";
            // The box was clicked once, so OK stores the flipped value (0 becomes 1, 1 becomes 0)
            // while Cancel leaves the start value.
            EXPECT_EQ(model().app.LockSet, ok ? 1 - before : before);
        }
    }
}

// PEditerConect 1 greys the path and its button; each click on the associated-program box toggles
// both together.
TEST_F(frmOptionTest, AssociatedProgramGreysThePathAndItsButton) {
    model().app.PEditerConect = 1;
    frmOption d(nullptr);
    EXPECT_FALSE(Find<QLineEdit>(d, "txtPEditer")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(d, "cmdPEditer")->isEnabled());
    Find<QCheckBox>(d, "chkPEditer")->click();
    EXPECT_TRUE(Find<QLineEdit>(d, "txtPEditer")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(d, "cmdPEditer")->isEnabled());
    Find<QCheckBox>(d, "chkPEditer")->click();
    EXPECT_FALSE(Find<QLineEdit>(d, "txtPEditer")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(d, "cmdPEditer")->isEnabled());
}

// The path is picked while the box is unticked, and then the box is ticked; OK still stores the
// picked path alongside PEditerConect 1.
TEST_F(frmOptionTest, ChosenProgramIsStoredOnOkEvenWithTheAssociatedOne) {
    model().app.PEditerConect = 0;
    dialogs.answers = {"/nowhere/krita"};
    frmOption d(nullptr);
    Find<QPushButton>(d, "cmdPEditer")->click();
    EXPECT_EQ(Find<QLineEdit>(d, "txtPEditer")->text(), QStringLiteral("/nowhere/krita"));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // The chooser must be asked with the paint program filter, not a picture one.
    EXPECT_EQ(dialogs.asked[0].filter, kPaintProgramFilter);
    Find<QCheckBox>(d, "chkPEditer")->click();
    Find<QCheckBox>(d, "chkTitleShow")->click();
    Find<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(model().app.PEditerPath, "/nowhere/krita");
    EXPECT_EQ(model().app.PEditerConect, 1);
    // TitleShow is expected to be 0 after one click on its box.
    EXPECT_EQ(model().app.TitleShow, 0);
    EXPECT_EQ(sound.played, std::vector<std::string>{"ok.wav"});
}

TEST_F(frmOptionTest, CancelledChooserEmptiesThePath) {
    model().app.PEditerConect = 0;
    frmOption d(nullptr);
    // No answer is scripted, so the chooser comes back empty and the field is cleared rather than
    // kept.
    Find<QPushButton>(d, "cmdPEditer")->click();
    EXPECT_EQ(Find<QLineEdit>(d, "txtPEditer")->text(), QString());
    Find<QPushButton>(d, "cmdOK")->click();
    // OK stores the empty path, replacing the one set in the fixture.
    EXPECT_EQ(model().app.PEditerPath, "");
}

TEST_F(frmOptionTest, CancelAndEscLeaveEveryOption) {
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc);
        sound.played.clear();
        // The snapshot is a copy taken before the dialog opens, so later writes to model().app
        // cannot change it.
        const AppOptions before = model().app;
        const uint8_t place = model().wnd.WndPlace;
        dialogs.answers = {"/nowhere/gimp"};
        frmOption d(nullptr);
        // Every visible box is toggled and the path is changed, so any field that leaked through
        // Cancel or Esc would differ from the snapshot.
        for (QCheckBox* c :
             {Find<QCheckBox>(d, "chkTitleShow"), Find<QCheckBox>(d, "chkStartWndStyle"),
              Find<QCheckBox>(d, "chkWndPlace"), Find<QCheckBox>(d, "chkTempDelete"),
              Find<QCheckBox>(d, "chkAutoBackUp"), Find<QCheckBox>(d, "chkPEditer")})
            c->click();
        Find<QPushButton>(d, "cmdPEditer")->click();
        ASSERT_EQ(Find<QLineEdit>(d, "txtPEditer")->text(), QStringLiteral("/nowhere/gimp"));
        if (esc)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            Find<QPushButton>(d, "cmdCancel")->click();
        // Esc must end the dialog the same way as the Cancel button: rejected, with only the
        // cancel sound.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        const AppOptions& after = model().app;
        EXPECT_EQ(after.TitleShow, before.TitleShow);
        EXPECT_EQ(after.StartWndStyle, before.StartWndStyle);
        EXPECT_EQ(after.TempDelete, before.TempDelete);
        EXPECT_EQ(after.AutoBackUp, before.AutoBackUp);
        EXPECT_EQ(after.PEditerConect, before.PEditerConect);
        EXPECT_EQ(after.PEditerPath, before.PEditerPath);
        EXPECT_EQ(model().wnd.WndPlace, place);
        EXPECT_EQ(sound.played, std::vector<std::string>{"cancel.wav"});
    }
}

TEST_F(frmOptionTest, BothOpenersRestoreTheMainWindowsBand) {
    for (uint8_t front : {1, 0}) {
        SCOPED_TRACE(int(front));
        model().app.WndFrontView = front;
        frmMain w;
        w.show();
        for (int route = 0; route < 2; ++route) {
            bool opened = false;
            // WhenModal runs its callback while the dialog is modal, which is the only time the
            // lowered flag can be seen.
            test::WhenModal<frmOption>([&](frmOption& d) {
                opened = true;
                // While the dialog is open the main window must not stay on top, whatever
                // WndFrontView says.
                EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
                Find<QPushButton>(d, "cmdCancel")->click();
            });
            if (route == 0)
                Find<QAction>(w, "mnuOptionConfig")->trigger();
            else
                Find<QPushButton>(w, "cmdConfig")->click();
            EXPECT_TRUE(opened);
            // After closing, the flag is back to what WndFrontView asks for: set for 1, clear for
            // 0.
            EXPECT_EQ(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint), front == 1);
        }
    }
}

// The login box has no model field; the tests check and build the entry file directly.
class frmOptionLoginTest : public frmOptionTest {
  protected:
    // Opens the dialog, clicks the login box when asked to and closes it with
    // `button`, checking the box showed `shown`.
    void Run(bool shown, bool click, const char* button) {
        // Each Run builds a new dialog, so the box state it checks is read afresh from the entry
        // file.
        frmOption d(nullptr);
        QCheckBox* box = Find<QCheckBox>(d, "chkAutoStart");
        EXPECT_EQ(box->isChecked(), shown);
        if (click)
            box->click();
        Find<QPushButton>(d, button)->click();
    }

    const std::string folder = ConfigHomeFolder() + "autostart";
    const std::string entry = folder + "/zebrine.desktop";
    // ours is the text the program itself writes for /usr/bin/zebrine; users is a minimal entry
    // written by hand.
    const std::string ours = AutostartEntryText(InstalledDesktopEntry(), "/usr/bin/zebrine");
    const std::string users = "[Desktop Entry]\nType=Application\nName=Mine\nExec=zebrine\n";
};

TEST_F(frmOptionLoginTest, TheBoxIsTheEntry) {
    const struct {
        const char* what;
        std::optional<std::string> text;
        bool ticked;
    } cases[] = {
        {"none", std::nullopt, false},
        {"ours", ours, true},
        {"a user's", users, true},
        {"switched off", ours + "Hidden=true\n", false},
    };
    // The folder is removed first, so the "none" case really has no entry. Only an entry with
    // Hidden=true reads as unticked when the file exists.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        if (c.text) {
            fs::create_directories(folder);
            WriteBytes(entry, *c.text);
        }
        Run(c.ticked, false, "cmdCancel");
    }
}

TEST_F(frmOptionLoginTest, OkWritesOrRemovesTheEntryAndCancelKeepsIt) {
    // Left alone, OK makes nothing: not even the folder.
    Run(false, false, "cmdOK");
    EXPECT_FALSE(fs::exists(folder));

    // Ticking the box and pressing OK creates the folder and the entry.
    Run(false, true, "cmdOK");
    const std::string text = ReadBytes(entry);
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    // The program path must hold none of these characters; otherwise the plain quoted Exec form
    // checked next would not be what a correct writer produces.
    ASSERT_EQ(program.find_first_of(" \"$%\\`'"), std::string::npos) << program;
    EXPECT_NE(text.find("\nExec=\"" + program + "\"\n"), std::string::npos) << text;
    std::string complaints;
    // The written entry must pass desktop-file-validate with no output at all, warnings included.
    EXPECT_TRUE(test::RunProgram({"desktop-file-validate", entry}, &complaints)) << complaints;
    EXPECT_EQ(complaints, "");

    // Toggling and then cancelling, or pressing OK with the box untouched, must leave the file
    // byte for byte.
    Run(true, true, "cmdCancel");
    EXPECT_EQ(ReadBytes(entry), text);
    Run(true, false, "cmdOK");
    EXPECT_EQ(ReadBytes(entry), text);

    // Unticking our own entry removes it without asking anything.
    Run(true, true, "cmdOK");
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_TRUE(boxes.shown.empty());
    // The setting is the file alone.
    EXPECT_FALSE(fs::exists(home.root() + "XDG_CONFIG_HOME/zebrine/zeb.ini"));
}

TEST_F(frmOptionLoginTest, AUsersEntryOrALinkOrARefusingFolderIsAskedAboutOrLeftWithABox) {
    // The link target lives outside the autostart folder, so removing the folder in cleanup does
    // not remove the target.
    const std::string elsewhere = home.root() + "dotfiles/zebrine.desktop";
    // Kept: bytes and file type unchanged; Ours: the program's own entry now starts it; Gone: no
    // entry and no link left.
    enum Outcome { Kept, Ours, Gone };
    const struct {
        const char* what;
        std::function<void()> make;
        bool shown;
        std::optional<int> answer; // a question's; none: an error box
        Outcome outcome;
        // When set, the folder is made read-only and OK runs with restricted file access.
        bool readOnly = false;
    } cases[] = {
        {"a user's, switched off, ticked, Yes", [&] { WriteBytes(entry, users + "Hidden=true\n"); },
         false, IdYes, Ours},
        {"a user's, switched off, ticked, No", [&] { WriteBytes(entry, users + "Hidden=true\n"); },
         false, IdNo, Kept},
        {"a user's, unticked, Yes", [&] { WriteBytes(entry, users); }, true, IdYes, Gone},
        {"a user's, unticked, No", [&] { WriteBytes(entry, users); }, true, IdNo, Kept},
        {"a link, ticked",
         [&] {
             WriteBytes(elsewhere, users + "Hidden=true\n");
             fs::create_symlink(elsewhere, entry);
         },
         false, std::nullopt, Kept},
        {"a link, unticked",
         [&] {
             WriteBytes(elsewhere, ours);
             fs::create_symlink(elsewhere, entry);
         },
         true, std::nullopt, Kept},
        {"a read-only folder, ticked", [&] { WriteBytes(entry, ours + "Hidden=true\n"); }, false,
         std::nullopt, Kept, true},
        {"a read-only folder, unticked", [&] { WriteBytes(entry, ours); }, true, std::nullopt, Kept,
         true},
    };
    // Whoever the OK runs as must reach the folders.
    for (const std::string& f : {home.root(), ConfigHomeFolder()})
        chmod(f.c_str(), 0755);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(folder);
        fs::create_directories(fs::path(elsewhere).parent_path());
        c.make();
        // Bytes and link type are taken before OK, for the Kept checks.
        const std::string before = ReadBytes(entry);
        const auto type = fs::symlink_status(entry).type();
        boxes.shown.clear();
        if (c.answer)
            boxes.answers = {*c.answer};
        if (c.readOnly)
            chmod(folder.c_str(), 0555);
        {
            // The inner block ends the restricted access right after Run, so the checks and the
            // cleanup below run with normal rights.
            std::optional<test::ScopedFileAccessAsNobody> nobody;
            if (c.readOnly)
                nobody.emplace();
            Run(c.shown, true, "cmdOK");
        }
        // Every case shows exactly one box, and its text names the entry path.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find(entry), std::string::npos);
        if (c.answer) {
            EXPECT_EQ(boxes.shown[0].title, "ログイン時に起動する");
            EXPECT_EQ(boxes.shown[0].style, MbYesNo | MbIconQuestion);
        } else {
            EXPECT_EQ(boxes.shown[0].title, "自動起動設定エラー");
            EXPECT_EQ(boxes.shown[0].style, MbOk | MbIconStop);
        }
        switch (c.outcome) {
        case Kept:
            EXPECT_EQ(ReadBytes(entry), before);
            EXPECT_EQ(fs::symlink_status(entry).type(), type);
            break;
        case Ours:
            // The entry is read back through ReadAutostart, which must see it as the program's own
            // entry and as starting.
            EXPECT_EQ(ReadAutostart().owner, AutostartOwner::Zebrine);
            EXPECT_TRUE(ReadAutostart().starts);
            break;
        case Gone:
            // symlink_status does not follow links, so a dangling link left behind would still
            // count as present.
            EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
            break;
        }
        // The dialog closes with OK all the same: the other options are taken.
        EXPECT_EQ(sound.played.back(), "ok.wav");
        // Write permission is restored before remove_all, which could not delete entries inside a
        // read-only folder.
        chmod(folder.c_str(), 0755);
        fs::remove_all(folder);
        fs::remove_all(fs::path(elsewhere).parent_path());
    }
}

} // namespace
} // namespace zeb
