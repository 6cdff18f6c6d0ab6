/*
 * Drives real QtFileDialogs dialogs from inside their own modal loops. Each test queues an action
 * with WhenShown before calling chooseOpenFile or chooseSaveFile, and that action fills in,
 * inspects or dismisses the dialog once it is visible. Listed reads what the dialog's list view
 * shows, so filters can be compared as sets of names. The fixture writes five files of mixed case
 * into a fresh folder under a temporary home before each test.
 */
#include "platform/host/QtFileDialogs.h"

#include "fakes/Fakes.h"
#include "platform/FileChoosers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace zeb {
namespace {

// Runs `act` on the next modal widget of type T once it is showing; the dialog
// under test blocks in its own loop meanwhile.
template <typename T> void WhenShown(std::function<void(T*)> act) {
    // The timer is parented to the application and deletes itself once its action has run, because
    // the caller goes on to open the dialog before any widget exists.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        // Polls every 10 ms; a modal widget of another type, or one not yet visible, is passed
        // over and the timer keeps running.
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            // Stopping first keeps the timer from firing act a second time while act spins the
            // event loop, as Listed does with its waits.
            poll->stop();
            poll->deleteLater();
            act(w);
        }
    });
    poll->start(10);
}

// The file names the dialog's view lists now, once its folder has been read.
std::set<std::string> Listed(QFileDialog* dialog) {
    // Finds the list view by its object name; if no child has that name, the empty set is
    // returned.
    auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    std::set<std::string> names;
    if (!view)
        return names;
    (void)QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; }, 5000);
    // A further 100 ms lets rows still arriving, or a filter change just made, settle before
    // counting.
    QTest::qWait(100);
    for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
        names.insert(view->model()->index(r, 0, view->rootIndex()).data().toString().toStdString());
    return names;
}

class QtFileDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Upper, lower and mixed-case extensions are what the filter tests match against, and
        // README has no extension at all.
        for (const char* name : {"SKY.ZEB", "b.Jpg", "c.bmp", "notes.txt", "README"})
            test::WriteBytes(folder() + name, "x");
    }
    std::string folder() const { return home.root() + "files/"; }

    test::TempHome home;
    QtFileDialogs dialogs;
};

TEST_F(QtFileDialogsTest, OpenAcceptsATypedNameOfAnExistingFile) {
    QString title;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("SKY.ZEB"));
        static_cast<QDialog*>(d)->accept(); // as the Open or Save button does
    });
    EXPECT_EQ(dialogs.chooseOpenFile(kZebOpenFilter, folder()), folder() + "SKY.ZEB");
    EXPECT_EQ(title, QStringLiteral("ﾌｧｲﾙを開く"));
}

TEST_F(QtFileDialogsTest, FiltersMatchWithoutRegardToCase) {
    std::set<std::string> zebFiles, jpegFiles, allFiles;
    QStringList shownFilters;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int n = 0; combo && n < combo->count(); ++n)
            shownFilters << combo->itemText(n);
        zebFiles = Listed(d);
        d->reject();
    });
    // Rejected, so the open returns empty; only the listing and filter labels gathered inside
    // matter.
    EXPECT_EQ(dialogs.chooseOpenFile(kZebOpenFilter, folder()), "");
    EXPECT_EQ(zebFiles, (std::set<std::string>{"SKY.ZEB"}));
    EXPECT_EQ(shownFilters, QStringList{QStringLiteral("ZEB設定ﾌｧｲﾙ(*.ZEB)")});

    for (const char* name : {"d.WEBP", "e.jpeg", "f.Jxl"})
        test::WriteBytes(folder() + name, "x");
    std::set<std::string> todaysFiles;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
        // Filters are picked by position: the checks below expect index 2 to match JPEG names, 3
        // the three newer formats and 4 every file.
        d->selectNameFilter(d->nameFilters().at(2));
        jpegFiles = Listed(d);
        d->selectNameFilter(d->nameFilters().at(3));
        todaysFiles = Listed(d);
        d->selectNameFilter(d->nameFilters().at(4));
        allFiles = Listed(d);
        d->reject();
    });
    EXPECT_EQ(dialogs.chooseOpenFile(kSlotPictureFilter, folder()), "");
    EXPECT_EQ(jpegFiles, (std::set<std::string>{"b.Jpg"}));
    EXPECT_EQ(todaysFiles, (std::set<std::string>{"d.WEBP", "e.jpeg", "f.Jxl"}));
    EXPECT_EQ(allFiles, (std::set<std::string>{"SKY.ZEB", "b.Jpg", "c.bmp", "notes.txt", "README",
                                               "d.WEBP", "e.jpeg", "f.Jxl"}));
}

TEST_F(QtFileDialogsTest, ProgramFilterListsWhatTheUserMayRun) {
    for (const char* name : {"paint", "edit.sh"}) {
        // A shell script with the owner's execute bit stands for a program; the five files from
        // SetUp stay non-executable and must drop out of the program list.
        test::WriteBytes(folder() + name, "#!/bin/sh\n");
        std::filesystem::permissions(folder() + name, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
    }
    std::set<std::string> programs, allFiles;
    QStringList shownFilters;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int n = 0; combo && n < combo->count(); ++n)
            shownFilters << combo->itemText(n);
        programs = Listed(d);
        // What a choice in the list sends.
        auto choose = [combo](int n) {
            combo->setCurrentIndex(n);
            emit combo->activated(n);
            emit combo->textActivated(combo->itemText(n));
        };
        // Index 1 is the all-files entry and index 0 the program filter, as shownFilters records
        // below.
        choose(1);
        allFiles = Listed(d);
        choose(0);
        // Going back to the program filter must list the same two files again.
        EXPECT_EQ(Listed(d), programs);
        d->reject();
    });
    EXPECT_EQ(dialogs.chooseOpenFile(kPaintProgramFilter, folder()), "");
    EXPECT_EQ(shownFilters,
              (QStringList{QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝ(*.EXE)"), QStringLiteral("全てのﾌｧｲﾙ(*.*)")}));
    EXPECT_EQ(programs, (std::set<std::string>{"paint", "edit.sh"}));
    EXPECT_EQ(allFiles, (std::set<std::string>{"SKY.ZEB", "b.Jpg", "c.bmp", "notes.txt", "README",
                                               "paint", "edit.sh"}));
}

TEST_F(QtFileDialogsTest, SaveKeepsTheTypedNameAndAsksBeforeOverwriting) {
    QString title;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("sky"));
        static_cast<QDialog*>(d)->accept(); // as the Open or Save button does
    });
    // The typed name comes back with no extension added.
    EXPECT_EQ(dialogs.chooseSaveFile(kZebSaveFilter, folder()), folder() + "sky");
    EXPECT_EQ(title, QStringLiteral("ﾌｧｲﾙを保存"));

    bool asked = false;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
        // Queued before the file dialog accepts, so the overwrite question raised by the existing
        // SKY.ZEB is answered Yes from within the file dialog's loop.
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            asked = true;
            box->button(QMessageBox::Yes)->click();
        });
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("SKY.ZEB"));
        static_cast<QDialog*>(d)->accept(); // as the Open or Save button does
    });
    EXPECT_EQ(dialogs.chooseSaveFile(kZebSaveFilter, folder()), folder() + "SKY.ZEB");
    EXPECT_TRUE(asked);
}

TEST_F(QtFileDialogsTest, CancelGivesAnEmptyPath) {
    for (bool save : {false, true}) {
        WhenShown<QFileDialog>([](QFileDialog* d) { d->reject(); });
        EXPECT_EQ(save ? dialogs.chooseSaveFile(kZebSaveFilter, folder())
                       : dialogs.chooseOpenFile(kZebOpenFilter, folder()),
                  "")
            << save;
    }
}

} // namespace
} // namespace zeb
