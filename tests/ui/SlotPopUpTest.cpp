/*
 * Checks the pop-up menu that a right press on a wallpaper-slot label opens in the main window,
 * and what each of its items does to the model, the panels and the recording fakes. A right press
 * opens the menu, shows a set of items that depends on the mode and the control, and records the
 * pressed slot. The items then act on the wall mode and the selected slot in the model. Each test
 * fills the model first and builds an frmMain. It triggers actions by object name and answers
 * modal dialogs through WhenModal handlers set up before the trigger. The recording fakes
 * (dialogs, desktop, boxes, sound, launcher) let a test show that nothing else was touched.
 */
#include "ui/commands/SlotPopUp.h"

#include "FindControl.h"
#include "ModalDriver.h"
#include "WallHost.h"
#include "ui/dialogs/frmWallOption.h"
#include "ui/dialogs/frmWallPrev.h"
#include "ui/frmMain.h"
#include "ui/kit/EventLabel.h"
#include "ui/kit/WindowTopmost.h"
#include "ui/panels/ChangePanel.h"
#include "ui/panels/ManualPanel.h"
#include "ui/panels/RandomPanel.h"
#include "ui/panels/ScheduleTimers.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zeb {
namespace {

using test::Find;
using test::FindAt;

class SlotPopUpTest : public ::testing::Test, protected test::WallHost {
  protected:
    // Preview images are checked against this 800x600 screen; the large-PNG test raises it to
    // 1920x1080.
    SlotPopUpTest() { screen.size = {800, 600}; }

    // Which of the seven items the last opening showed, in menu order.
    std::vector<bool> Composition(const frmMain& w) const {
        // The order of the entries must match the expected vectors in the tests: register, delete,
        // first separator, options, preview, second separator, edit.
        std::vector<bool> shown;
        // Separators are looked up as QActions, so hiding one counts like hiding an item.
        for (QAction* a : {Find<QAction>(w, "mnuPopUpRegist"), Find<QAction>(w, "mnuPopUpDel"),
                           Find<QAction>(w, "sepPopUp1"), Find<QAction>(w, "mnuPopUpConfig"),
                           Find<QAction>(w, "mnuPopUpPrev"), Find<QAction>(w, "sepPopUp2"),
                           Find<QAction>(w, "mnuPopUpEdit")})
            shown.push_back(a->isVisible());
        return shown;
    }
};

TEST_F(SlotPopUpTest, RightPressOpensTheMenuComposedForTheControl) {
    frmMain w;
    w.show();
    const std::vector<bool> all(7, true);
    // The random folder label shows only register, delete, the first separator and options;
    // preview, the second separator and edit are hidden.
    const std::vector<bool> folder = {true, true, true, true, false, false, false};

    // Disabled labels get no mouse events: each press is made in its own mode.
    w.optWMode_Click(WallModeRandom);
    QTest::mousePress(Find<EventLabel>(w, "lblWRFolder"), Qt::RightButton);
    EXPECT_TRUE(Find<QMenu>(w, "mnuPopUp")->isVisible());
    EXPECT_EQ(Composition(w), folder);
    // The menu is hidden after each check, so a later isVisible reflects only the press that
    // follows.
    Find<QMenu>(w, "mnuPopUp")->hide();

    w.optWMode_Click(WallModeChange);
    QTest::mousePress(FindAt<EventLabel>(w, "lblWCFName", 4), Qt::RightButton);
    EXPECT_TRUE(Find<QMenu>(w, "mnuPopUp")->isVisible());
    EXPECT_EQ(Composition(w), all);
    // The right press also records which of the change labels was pressed, here index 4.
    EXPECT_EQ(model().run.SelectedChangeSlot, 4);
    Find<QMenu>(w, "mnuPopUp")->hide();

    // Opening the reduced folder menu just before the manual press shows that the full set below
    // is worked out again on each opening and not carried over.
    w.optWMode_Click(WallModeRandom);
    QTest::mousePress(Find<EventLabel>(w, "lblWRFolder"), Qt::RightButton);
    Find<QMenu>(w, "mnuPopUp")->hide();
    w.optWMode_Click(WallModeManual);
    QTest::mousePress(FindAt<EventLabel>(w, "picWMWall", 1), Qt::RightButton);
    EXPECT_EQ(Composition(w), all);
    EXPECT_EQ(model().run.SelectedManualSlot, 1);
    Find<QMenu>(w, "mnuPopUp")->hide();

    // Other buttons only remember the slot.
    QTest::mousePress(FindAt<EventLabel>(w, "picWMWall", 0), Qt::LeftButton);
    QTest::mouseRelease(FindAt<EventLabel>(w, "picWMWall", 0), Qt::LeftButton);
    // A left press and release selects manual slot 0 without opening the menu.
    EXPECT_EQ(model().run.SelectedManualSlot, 0);
    w.optWMode_Click(WallModeChange);
    QTest::mousePress(FindAt<EventLabel>(w, "lblWCFName", 2), Qt::MiddleButton);
    EXPECT_EQ(model().run.SelectedChangeSlot, 2);
    // The middle press selects change slot 2, but the menu stays hidden because only the right
    // button opens it.
    EXPECT_FALSE(Find<QMenu>(w, "mnuPopUp")->isVisible());
}

TEST_F(SlotPopUpTest, DeleteEmptiesTheMeantWallpaperAndKeepsTheRest) {
    const std::string pic = Picture("a.bmp", {4, 4}, Qt::red);
    // With thumbnails on, the forced refresh draws manual slot 1, so the null-pixmap check after
    // delete proves the picture was removed.
    model().app.WMPrevView = 1;
    model().wall.WC[3].WCFileName = pic;
    // The hour is set so the test can show that delete empties only the file name and keeps the
    // slot's timing.
    model().wall.WC[3].WCHour = 12;
    model().wall.WM[1].WMFileName = pic;
    model().wall.WR.WRFolderName = folder.path();
    model().wall.WR.WRFileNum = 1;
    model().wall.WR.WRFileList = {pic};
    frmMain w;
    Find<ManualPanel>(w, "fraWM")->RefreshThumbnails(true);

    // The mode is set in the model directly, because delete reads the wall mode and the selected
    // slot from there and not from a press.
    model().wall.WMode = WallModeChange;
    model().run.SelectedChangeSlot = 3;
    Find<QAction>(w, "mnuPopUpDel")->trigger();
    EXPECT_EQ(model().wall.WC[3].WCFileName, "");
    EXPECT_EQ(model().wall.WC[3].WCHour, 12);
    EXPECT_EQ(FindAt<EventLabel>(w, "lblWCFName", 3)->text(), QStringLiteral("（なし）"));

    model().wall.WMode = WallModeManual;
    model().run.SelectedManualSlot = 1;
    Find<QAction>(w, "mnuPopUpDel")->trigger();
    EXPECT_EQ(model().wall.WM[1].WMFileName, "");
    EXPECT_TRUE(FindAt<EventLabel>(w, "picWMWall", 1)->pixmap().isNull());
    EXPECT_TRUE(FindAt<EventLabel>(w, "picWMWall", 1)->toolTip().isEmpty());

    model().wall.WMode = WallModeRandom;
    // Random mode has no slot index, so delete clears the folder, its file count and its file list
    // together.
    Find<QAction>(w, "mnuPopUpDel")->trigger();
    EXPECT_EQ(model().wall.WR.WRFolderName, "");
    EXPECT_EQ(model().wall.WR.WRFileNum, 0);
    EXPECT_TRUE(model().wall.WR.WRFileList.empty());
    // Deleting applies no wallpaper, asks nothing and plays no sound.
    EXPECT_TRUE(desktop.calls.empty());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(SlotPopUpTest, RegisterStoresTheChosenFileAndResumesOnlyTheChangeSchedule) {
    const std::string pic = Picture("b.bmp", {4, 4}, Qt::blue);
    model().wall.WM[0].WMFileName = "/kept.bmp";
    // The preview comes on only after start-up, which would forget the missing file.
    model().app.WMPrevView = 0;
    frmMain w;
    // Thumbnails are switched on only after construction, so the window built with the missing
    // file still holds it in slot 0.
    model().app.WMPrevView = 1;

    // Cancelled: nothing changes.
    w.optWMode_Click(WallModeManual);
    // An empty answer stands for a cancelled file dialog.
    dialogs.answers = {""};
    Find<QAction>(w, "mnuPopUpRegist")->trigger();
    EXPECT_EQ(model().wall.WM[0].WMFileName, "/kept.bmp");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_FALSE(dialogs.asked[0].save);
    // Only a 25-byte prefix of the filter is compared; the length form of the std::string
    // constructor takes exactly that many bytes of the literal.
    EXPECT_EQ(dialogs.asked[0].filter.substr(0, 25), std::string("ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ(*.BMP)\0*.bmp", 25));
    // In manual mode the change-schedule timer stays stopped after register.
    EXPECT_FALSE(w.Schedule()->timWall->isActive());

    dialogs.answers = {pic};
    Find<QAction>(w, "mnuPopUpRegist")->trigger();
    EXPECT_EQ(model().wall.WM[0].WMFileName, pic);
    // The registered picture is drawn at once as a thumbnail, because thumbnails are now on.
    EXPECT_FALSE(FindAt<EventLabel>(w, "picWMWall", 0)->pixmap().isNull());
    // Registering stores the file without applying it to the desktop.
    EXPECT_TRUE(desktop.calls.empty());

    w.optWMode_Click(WallModeChange);
    model().run.SelectedChangeSlot = 5;
    dialogs.answers = {""};
    Find<QAction>(w, "mnuPopUpRegist")->trigger();
    EXPECT_EQ(model().wall.WC[5].WCFileName, "");
    // In change mode the timer runs again after register even when the dialog was cancelled.
    EXPECT_TRUE(w.Schedule()->timWall->isActive());
    dialogs.answers = {pic};
    // A double-click on the change label registers through the same path as the menu item, into
    // the selected slot 5.
    FindAt<EventLabel>(w, "lblWCFName", 5)->doubleClicked();
    EXPECT_EQ(model().wall.WC[5].WCFileName, pic);
    EXPECT_TRUE(w.Schedule()->timWall->isActive());
}

TEST_F(SlotPopUpTest, EditOpensThePictureOrStartsThePaintProgramWithTwoArguments) {
    // The file name holds spaces, quotes, a semicolon and a shell substitution. The launch is
    // expected to carry it as one unchanged argument.
    const std::string pic = Picture("my pic; $(rm x) 'q'.bmp", {4, 4}, Qt::red);
    // A stand-in paint program on a PATH of its own.
    const std::string paint = folder.path() + "mtpaint";
    test::WriteBytes(paint, "#!/bin/sh\n");
    ::chmod(paint.c_str(), 0755);
    // PATH holds only the test folder, so the lookup can find nothing but the script written
    // above.
    test::ScopedEnv path("PATH", folder.path().c_str());
    model().wall.WMode = WallModeManual;
    model().wall.WM[1].WMFileName = pic;
    model().run.SelectedManualSlot = 1;
    frmMain w;

    // With PEditerConect 1 the picture is opened as a document, and the configured program path is
    // not used.
    model().app.PEditerConect = 1;
    model().app.PEditerPath = "/usr/bin/chosen";
    Find<QAction>(w, "mnuPopUpEdit")->trigger();
    EXPECT_EQ(launcher.documents, std::vector<std::string>{pic});
    EXPECT_TRUE(launcher.programs.empty());

    // With PEditerConect 0 and no path, the program is looked up on PATH, stored in PEditerPath
    // and started with the picture.
    model().app.PEditerConect = 0;
    model().app.PEditerPath.clear();
    Find<QAction>(w, "mnuPopUpEdit")->trigger();
    EXPECT_EQ(model().app.PEditerPath, paint);
    ASSERT_EQ(launcher.programs.size(), 1u);
    // Exactly two arguments, the program and the picture, with no shell line built from them.
    EXPECT_EQ(launcher.programs[0], (std::vector<std::string>{paint, pic}));

    // An empty slot, a vanished picture or a missing program: nothing at all.
    model().app.PEditerPath = folder.path() + "gone-paint";
    // The configured program no longer exists.
    Find<QAction>(w, "mnuPopUpEdit")->trigger();
    model().app.PEditerPath = paint;
    // Slot 0 is empty.
    model().run.SelectedManualSlot = 0;
    Find<QAction>(w, "mnuPopUpEdit")->trigger();
    // Slot 0 names a file that does not exist.
    model().wall.WM[0].WMFileName = folder.path() + "vanished.bmp";
    Find<QAction>(w, "mnuPopUpEdit")->trigger();
    // The counts are unchanged from the one successful launch of each kind, and no message box was
    // shown either.
    EXPECT_EQ(launcher.programs.size(), 1u);
    EXPECT_EQ(launcher.documents.size(), 1u);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SlotPopUpTest, OptionsOpenOnTheWallpaperTheModeMeans) {
    frmMain w;
    w.show();
    const struct {
        uint8_t mode;
        int expected;
    } cases[] = {{WallModeChange, 4}, {WallModeManual, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Each control answers only in its own mode, as a user meets it.
        w.optWMode_Click(c.mode);
        QTest::mousePress(FindAt<EventLabel>(w, "lblWCFName", 4), Qt::LeftButton);
        // Both labels are pressed in each mode; the label of the other mode gets no press, so the
        // slot selected is the one the current mode means.
        QTest::mousePress(FindAt<EventLabel>(w, "picWMWall", 1), Qt::RightButton);
        Find<QMenu>(w, "mnuPopUp")->hide();
        int opened = -1;
        // The handler must be registered before the trigger, because the dialog runs modally
        // inside it.
        test::WhenModal<frmWallOption>([&](frmWallOption& d) {
            opened = d.Selection();
            // Cancelling keeps the settings as they were for the next case.
            d.cmdCancel_Click();
        });
        Find<QAction>(w, "mnuPopUpConfig")->trigger();
        EXPECT_EQ(opened, c.expected);
    }
}

TEST_F(SlotPopUpTest, PreviewCoversTheScreenAboveTheMainWindowUntilClicked) {
    const std::string pic = Picture("c.bmp", {100, 50}, QColor(250, 0, 0));
    model().app.WndFrontView = 1;
    model().wall.WMode = WallModeManual;
    // A 100x50 picture, centred on the 800x600 screen, spans x 350..449 and y 275..324. This is
    // why 349,274 shows the desktop colour and 350,275 shows red.
    model().wall.WM[1] = {pic, 0, 0, 0, 0};
    frmMain w;
    w.show();
    // WndFrontView 1 makes the main window always-on-top before the preview opens.
    ApplyWndFrontView(&w);
    QTest::mousePress(FindAt<EventLabel>(w, "picWMWall", 1), Qt::RightButton);
    Find<QMenu>(w, "mnuPopUp")->hide();

    bool checked = false;
    test::WhenModal<frmWallPrev>([&](frmWallPrev& p) {
        checked = true;
        // The offscreen platform gives a full-screen window a size of its own;
        // what matters is that the whole screen is covered.
        EXPECT_TRUE(p.geometry().contains(QRect(0, 0, 800, 600))) << p.geometry().height();
        // Screen-sized is not full-screen to a desktop with panels.
        EXPECT_TRUE(p.windowState().testFlag(Qt::WindowFullScreen));
        EXPECT_TRUE(IsAlwaysOnTop(&p));
        // While the preview is up, the main window gives up being always-on-top, so it cannot
        // cover the preview.
        EXPECT_FALSE(IsAlwaysOnTop(&w));
        const QImage shown = p.grab().toImage();
        EXPECT_EQ(shown.pixelColor(400, 300), QColor(250, 0, 0));
        EXPECT_EQ(shown.pixelColor(349, 274), Desktop());
        EXPECT_EQ(shown.pixelColor(350, 275), QColor(250, 0, 0));
        EXPECT_EQ(shown.pixelColor(10, 10), Desktop());
        // A click anywhere closes the preview and lets the trigger return.
        QTest::mouseClick(&p, Qt::LeftButton, {}, {5, 5});
    });
    Find<QAction>(w, "mnuPopUpPrev")->trigger();
    EXPECT_TRUE(checked);
    // Once the preview closes, the main window is always-on-top again.
    EXPECT_TRUE(IsAlwaysOnTop(&w));
}

TEST_F(SlotPopUpTest, PreviewClosesOnAClickAndNotOnEsc) {
    frmMain w;
    frmWallPrev p(&w);
    p.show();
    // Escape leaves the preview open; only a mouse click closes it.
    QTest::keyClick(&p, Qt::Key_Escape);
    EXPECT_TRUE(p.isVisible());
    QTest::mouseClick(&p, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(p.isVisible());
}

TEST_F(SlotPopUpTest, PreviewLaysOutTheChosenSlotOrNothing) {
    const std::string pic = Picture("d.bmp", {40, 30}, QColor(0, 0, 250));
    frmMain w;
    const QColor blue(0, 0, 250);
    const struct {
        const char* name;
        uint8_t mode, tab, pos, stretch;
        QPoint at;
        QColor expected;
    } cases[] = {
        {"change slot tiled", WallModeChange, 0, 1, 0, {799, 599}, blue},
        {"change slot stretched", WallModeChange, 0, 0, 1, {0, 0}, blue},
        {"change slot centred", WallModeChange, 0, 0, 0, {0, 0}, Desktop()},
        {"options tab shown", WallModeChange, 7, 0, 1, {400, 300}, Desktop()},
        {"random mode", WallModeRandom, 0, 0, 1, {400, 300}, Desktop()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model().wall.WMode = c.mode;
        model().run.CurrentTab = c.tab;
        model().run.SelectedChangeSlot = 2;
        // The slot keeps hour 8 across all cases; only position and stretch vary.
        model().wall.WC[2] = {pic, 0, 8, 0, c.pos, c.stretch, 0, 0};
        frmWallPrev p(&w);
        // The preview image is always screen-sized, whatever is drawn on it.
        EXPECT_EQ(p.image().size(), QSize(800, 600));
        // The 40x30 picture centred spans 380..419 by 285..314, so the corner shows the desktop.
        // Tiled covers up to 799,599, and stretched reaches 0,0. With tab 7 shown or in random
        // mode nothing is drawn.
        EXPECT_EQ(p.image().pixelColor(c.at), c.expected);
    }

    // A change slot whose file is gone is emptied, the preview stays blank.
    model().wall.WMode = WallModeChange;
    model().run.CurrentTab = 0;
    // With the file removed, building a preview empties the change slot and keeps its hour 8, and
    // the label shows the empty text.
    std::filesystem::remove(pic);
    frmWallPrev p(&w);
    EXPECT_EQ(model().wall.WC[2].WCFileName, "");
    EXPECT_EQ(model().wall.WC[2].WCHour, 8);
    EXPECT_EQ(FindAt<EventLabel>(w, "lblWCFName", 2)->text(), QStringLiteral("（なし）"));
    EXPECT_EQ(p.image().pixelColor(400, 300), Desktop());
}

TEST_F(SlotPopUpTest, PreviewOfAPngLargerThanTheScreenShowsItsPixels) {
    // A 3840x2160 PNG on a 1920x1080 screen is kept undecoded until the preview
    // needs its pixels. Four bands across, darker below the middle, so that
    // centred and tiled each show their own part of it.
    screen.size = {1920, 1080};
    const QColor bands[4] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200),
                             QColor(200, 200, 0)};
    const auto at = [&](int x, int y) {
        // Each band is 960 pixels wide, so x/960 picks one of the four colours.
        const QColor c = bands[x / 960];
        return y < 1080 ? c : c.darker(200);
    };
    QImage big(3840, 2160, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, at(x, y).rgb());
    const std::string pic = folder.path() + "uhd.png";
    // The picture is saved as a real PNG file so the preview has to read it from disk.
    ASSERT_TRUE(big.save(QString::fromStdString(pic)));

    model().wall.WMode = WallModeChange;
    model().run.SelectedChangeSlot = 3;
    frmMain w;
    auto* preview = w.findChild<QAction*>(QStringLiteral("mnuPopUpPrev"));
    ASSERT_NE(preview, nullptr);
    const struct {
        const char* name;
        uint8_t pos;
        QPoint origin; // the picture's pixel at the screen's top-left
    } cases[] = {{"centred", 0, {960, 540}}, {"tiled", 1, {0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model().wall.WC[3] = {pic, 0, 8, 0, c.pos, 0, 0, 0};
        QImage shown;
        // The desktop the preview draws: the host's screen here is larger than
        // the offscreen one, which a full-screen window takes the size of.
        test::WhenModal<frmWallPrev>([&](frmWallPrev& p) {
            shown = p.image();
            // Accepting closes the modal preview once its image is captured.
            p.accept();
        });
        preview->trigger();
        // The size comes from the host's 1920x1080 screen, not from the offscreen window's size.
        ASSERT_EQ(shown.size(), QSize(1920, 1080));
        // The points sit on both sides of the band and middle borders. For example, centred,
        // 959,539 maps to 1919,1079, which is plain green, while 960,540 maps to 1920,1080, which
        // is darkened blue.
        for (const QPoint& s : {QPoint(0, 0), QPoint(959, 539), QPoint(960, 540),
                                QPoint(1919, 1079), QPoint(100, 1000), QPoint(1500, 20)})
            EXPECT_EQ(shown.pixelColor(s), at(s.x() + c.origin.x(), s.y() + c.origin.y()))
                << s.x() << "," << s.y();
    }
}

TEST_F(SlotPopUpTest, PreviewOfAVanishedFileEmptiesTheSlotOnThePanel) {
    model().app.WMPrevView = 1;
    model().wall.WC[2] = {Picture("c2.bmp", {8, 8}, Qt::red), 0, 8, 0, 0, 0, 0, 0};
    model().wall.WM[1] = {Picture("m1.bmp", {8, 8}, Qt::red), 0, 0, 0, 0};
    frmMain w;
    // The thumbnail is drawn at start, so clearing it later shows an effect of the preview.
    ASSERT_FALSE(FindAt<EventLabel>(w, "picWMWall", 1)->pixmap().isNull());
    model().run.SelectedChangeSlot = 2;
    model().run.SelectedManualSlot = 1;
    for (uint8_t mode : {WallModeChange, WallModeManual}) {
        SCOPED_TRACE(int(mode));
        model().wall.WMode = mode;
        // Each mode removes only the file of the slot that mode means, before its preview opens.
        std::filesystem::remove(mode == WallModeChange ? model().wall.WC[2].WCFileName
                                                       : model().wall.WM[1].WMFileName);
        test::WhenModal<frmWallPrev>([](frmWallPrev& p) { p.accept(); });
        Find<QAction>(w, "mnuPopUpPrev")->trigger();
    }
    // Both panels show their slots as empty with no tooltip after the previews found the files
    // gone.
    EXPECT_EQ(FindAt<EventLabel>(w, "lblWCFName", 2)->text(), QStringLiteral("（なし）"));
    EXPECT_TRUE(FindAt<EventLabel>(w, "lblWCFName", 2)->toolTip().isEmpty());
    EXPECT_TRUE(FindAt<EventLabel>(w, "picWMWall", 1)->pixmap().isNull());
    EXPECT_TRUE(FindAt<EventLabel>(w, "picWMWall", 1)->toolTip().isEmpty());
}

} // namespace
} // namespace zeb
