/*
 * Checks StartRequests, which holds a settings file named at launch until the main window exists,
 * opens it like File > Open and brings the window forward. SavedConfiguration writes a file that
 * differs from the live model and then restores the model, so only a real load can produce what
 * ExpectOpened checks. The tests also cover a missing file, a window that has already closed, and
 * a request made while a modal dialog is running. In the last case the window comes forward at
 * once, but the load waits until the dialog ends.
 */
#include "ui/StartRequests.h"

#include "FindControl.h"
#include "WallHost.h"
#include "files/SettingsFile.h"
#include "ui/frmMain.h"
#include "ui/kit/EventLabel.h"
#include "ui/panels/ChangePanel.h"
#include "ui/panels/ManualPanel.h"
#include "ui/panels/ModePanel.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace zeb {
namespace {

using test::Find;
using test::FindAt;

class StartRequestsTest : public ::testing::Test, protected test::WallHost {
  protected:
    // A configuration on disk in manual mode, with a picture in manual slot 0.
    std::string SavedConfiguration() {
        // The live settings are saved and put back after writing, so the file's contents reach the
        // panels only through the open.
        const WallSettings before = model().wall;
        model().wall.WMode = WallModeManual;
        model().wall.WC[5].WCFileName = "/pictures/five.bmp";
        model().wall.WM[0] = {Picture("manual.bmp", {8, 8}, Qt::red), 1, 0, 0, 0};
        const std::string path = folder.path() + "handed.zeb";
        // WriteSettingsFile reports success with 1.
        EXPECT_EQ(WriteSettingsFile(path), 1);
        model().wall = before;
        return path;
    }

    void ExpectOpened(frmMain& w, const std::string& path) {
        EXPECT_EQ(model().run.SettingsFilePath, path);
        EXPECT_TRUE(Find<QAction>(w, "mnuFileSave")->isEnabled())
            << "上書き保存 must write to the opened file";
        EXPECT_EQ(FindAt<EventLabel>(w, "lblWCFName", 5)->text(),
                  QStringLiteral("/pictures/five.bmp"));
        EXPECT_FALSE(FindAt<EventLabel>(w, "picWMWall", 0)->pixmap().isNull());
        EXPECT_TRUE(FindAt<QRadioButton>(w, "optWMode", WallModeManual)->isChecked());
    }
};

TEST_F(StartRequestsTest, AFileWaitsForTheMainWindowThenOpensLikeOpenAndComesForward) {
    const std::string path = SavedConfiguration();
    model().app.WMPrevView = 1;
    StartRequests requests;
    // Named on the command line while the title screen is still up.
    requests.OpenFile(path);
    // Without a main window the request is only held and nothing is loaded.
    EXPECT_TRUE(requests.Pending());
    EXPECT_EQ(model().run.SettingsFilePath, "");

    // Made and left hidden behind the tray icon, as StartWndStyle 1 does.
    frmMain w;
    ASSERT_FALSE(w.isVisible());
    // Handing over the window carries out the held request at once.
    requests.SetMainWindow(&w);
    EXPECT_FALSE(requests.Pending());
    ExpectOpened(w, path);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(dialogs.asked.empty()) << "a named file needs no file dialog";
}

TEST_F(StartRequestsTest, AMissingFileGetsTheReadersOwnMessageAndChangesNothing) {
    model().wall.WC[1].WCFileName = "/kept.bmp";
    frmMain w;
    StartRequests requests;
    requests.SetMainWindow(&w);
    const std::string missing = folder.path() + "no-such.zeb";
    requests.OpenFile(missing);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "ロード失敗！");
    // rfind from position 0 returning 0 checks that the message starts with the path and the
    // failure text.
    EXPECT_EQ(boxes.shown[0].text.rfind(missing + "のロードに失敗しました！", 0), 0u);
    EXPECT_EQ(model().wall.WC[1].WCFileName, "/kept.bmp");
    EXPECT_EQ(model().run.SettingsFilePath, "");
    EXPECT_FALSE(Find<QAction>(w, "mnuFileSave")->isEnabled());
    // The window still came forward, so the message is not shown over nothing.
    EXPECT_TRUE(w.isVisible());
}

TEST_F(StartRequestsTest, AfterTheWindowIsUnloadedARequestBringsNothingBack) {
    const std::string path = SavedConfiguration();
    frmMain w;
    StartRequests requests;
    requests.SetMainWindow(&w);
    // After the window is closed, a request is neither carried out nor kept waiting.
    w.close();
    requests.OpenFile(path);
    requests.BringForward();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(model().run.SettingsFilePath, "");
    EXPECT_FALSE(requests.Pending());
}

TEST_F(StartRequestsTest, ARequestWaitsWhileADialogIsOpenAndBringingForwardDoesNot) {
    const std::string path = SavedConfiguration();
    frmMain w;
    w.showMinimized();
    StartRequests requests;
    requests.SetMainWindow(&w);

    bool loadedUnderDialog = true;
    bool forwardUnderDialog = false;
    QDialog dialog(&w);
    // A zero-delay timer runs inside dialog.exec's event loop, so the request arrives while the
    // dialog is open.
    QTimer::singleShot(0, &dialog, [&] {
        requests.OpenFile(path);
        forwardUnderDialog = !w.isMinimized();
        loadedUnderDialog = !model().run.SettingsFilePath.empty();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(forwardUnderDialog);
    EXPECT_FALSE(loadedUnderDialog) << "settings changed under an open dialog";
    EXPECT_TRUE(requests.Pending());
    // The deferred load runs after exec returns; qWaitFor keeps processing events until it does,
    // for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !requests.Pending(); }, 5000));
    ExpectOpened(w, path);
}

} // namespace
} // namespace zeb
