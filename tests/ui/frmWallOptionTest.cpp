/*
 * Tests drive the wallpaper options dialog through its named child widgets while reading and
 * writing the shared model(). The fixture writes real picture files to a temporary folder so the
 * dialog's file-details group has something to measure. A selection index of 0–5 stands for a
 * change slot WC, 6 and 7 for the random sources (folder and list), and 8 upward for manual slot
 * WM[index - 8]. The tests check four things: the size checkbox follows the selected radio button;
 * edits reach the model only on OK; each button plays its own sound; and frmMain's menu opens the
 * dialog on the current wallpaper, with the schedule timers and the topmost flag set aside until
 * it closes.
 */
#include "ui/dialogs/frmWallOption.h"

#include "FindControl.h"
#include "core/Model.h"
#include "fakes/AppHost.h"
#include "ui/ModalDriver.h"
#include "ui/WallHost.h"
#include "ui/frmMain.h"
#include "ui/kit/EventLabel.h"
#include "ui/panels/ManualPanel.h"
#include "ui/panels/ScheduleTimers.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace zeb {
namespace {

using test::Find;
using test::FindAt;

// The model(), the recorded sound.played list and ApplyDefaults come from the test::AppHost base,
// so each test reaches the same state the dialog reads.
class frmWallOptionTest : public ::testing::Test, protected test::AppHost {
  protected:
    // A 640 x 480 bitmap with a 256-colour table, and the size its header claims.
    std::string Bitmap256() {
        // The indexed format with a 256-entry table gives the dialog a colour count to report; the
        // grey ramp only fills the table.
        QImage image(640, 480, QImage::Format_Indexed8);
        image.setColorCount(256);
        for (int c = 0; c < 256; ++c)
            image.setColor(c, qRgb(c, c, c));
        image.fill(7);
        const std::string path = folder.path() + "vga.bmp";
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        // The expected byte count is read back from the saved file's own header rather than
        // computed, because the writer decides the padding.
        const std::string bytes = test::ReadBytes(path);
        // Bytes 2–5 are the little-endian bfSize field. The top byte is widened to uint32_t before
        // the 24-bit shift so that the value cannot land on the sign bit of an int.
        bfSize = uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8 | uint8_t(bytes[4]) << 16 |
                 uint32_t(uint8_t(bytes[5])) << 24;
        return path;
    }
    // According to its case in the first test, a JPEG shows its length in bytes without the "
    // Byte" suffix, and its dimensions and colours show as unknown.
    std::string Jpeg() {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::red);
        const std::string path = folder.path() + "photo.jpg";
        EXPECT_TRUE(image.save(QString::fromStdString(path), "JPG"));
        return path;
    }
    // Packs change slot i's Stretch, Save and TempCopy flags, so that one EXPECT_EQ checks all
    // three.
    static std::array<uint8_t, 3> ChangeFlags(int i) {
        const ChangeSlot& s = model().wall.WC[i];
        return {s.options.Stretch, s.options.Save, s.options.TempCopy};
    }

    // Its path() ends in a separator, as the plain concatenation with file names relies on.
    test::TempFolder folder;
    // Valid only after Bitmap256() has run; the first test calls it before building its cases
    // array.
    uint32_t bfSize = 0;
};

TEST_F(frmWallOptionTest, DetailsOfABitmapAJpegAnEmptySlotAndAMissingFile) {
    model().wall.WC[0].WCFileName = Bitmap256();
    model().wall.WC[1].WCFileName = Jpeg();
    const auto jpegLength = std::filesystem::file_size(model().wall.WC[1].WCFileName);
    // This file is never created, and the check at the end ensures that showing its details does
    // not create it either.
    model().wall.WC[3].WCFileName = folder.path() + "gone.bmp";
    model().wall.WM[1].WMFileName = model().wall.WC[0].WCFileName;

    const struct {
        int index;
        QString name, size, bytes, colours;
    } cases[] = {
        {0, QString::fromStdString(model().wall.WC[0].WCFileName), QStringLiteral("640 × 480"),
         QString::number(bfSize) + QStringLiteral(" Byte"), QStringLiteral("256色")},
        {1, QString::fromStdString(model().wall.WC[1].WCFileName), QStringLiteral("（不明）"),
         QString::number(jpegLength), QStringLiteral("（不明）")},
        {2, QStringLiteral("（なし）"), {}, {}, {}},
        {3, QString::fromStdString(model().wall.WC[3].WCFileName), QStringLiteral("（不明）"),
         QStringLiteral("0"), QStringLiteral("（不明）")},
        {9, QString::fromStdString(model().wall.WM[1].WMFileName), QStringLiteral("640 × 480"),
         QString::number(bfSize) + QStringLiteral(" Byte"), QStringLiteral("256色")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        frmWallOption d(nullptr, c.index);
        EXPECT_EQ(d.Selection(), c.index);
        // Indices below 6 map to the optWCWallNum button of the same number, and the others to
        // optWMWallNum at index - 8; for example, 9 checks button 1.
        EXPECT_TRUE(c.index < 6
                        ? FindAt<QRadioButton>(d, "optWCWallNum", c.index)->isChecked()
                        : FindAt<QRadioButton>(d, "optWMWallNum", c.index - 8)->isChecked());
        EXPECT_FALSE(Find<QGroupBox>(d, "fraFileInfo")->isHidden());
        EXPECT_EQ(Find<QPlainTextEdit>(d, "txtFileName")->toPlainText(), c.name);
        EXPECT_EQ(Find<QLabel>(d, "lblSize")->text(), c.size);
        EXPECT_EQ(Find<QLabel>(d, "lblFileSize")->text(), c.bytes);
        EXPECT_EQ(Find<QLabel>(d, "lblColor")->text(), c.colours);
    }
    EXPECT_FALSE(std::filesystem::exists(model().wall.WC[3].WCFileName));
}

// The list source (7) shows WR.list.options, and the folder source (6) shows WR.options, which
// stays at 0 here, so the checkbox clears on switching back.
TEST_F(frmWallOptionTest, RandomSourcesHideTheDetailsAndShowTheirOwnFlag) {
    model().wall.WR.list.options.Stretch = 1;
    model().wall.WR.list.options.TempCopy = 1;
    frmWallOption d(nullptr, 0);
    FindAt<QRadioButton>(d, "optWRWallNum", 1)->click();
    EXPECT_EQ(d.Selection(), 7);
    EXPECT_TRUE(Find<QGroupBox>(d, "fraFileInfo")->isHidden());
    EXPECT_TRUE(Find<QCheckBox>(d, "chkSizeCng")->isChecked());
    FindAt<QRadioButton>(d, "optWRWallNum", 0)->click();
    EXPECT_EQ(d.Selection(), 6);
    EXPECT_FALSE(Find<QCheckBox>(d, "chkSizeCng")->isChecked());
}

// The same edits run once ending in Cancel and once ending in OK; ApplyDefaults resets the model
// at the start of each pass.
TEST_F(frmWallOptionTest, CancelKeepsEveryFlagAndOkWritesThemAll) {
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        ApplyDefaults(model());
        // The Save flags have no control in the dialog, so they must come through OK unchanged.
        model().wall.WC[4].options.Save = 1;
        model().wall.WR.options.Save = 1;
        const Model before = model();
        sound.played.clear();
        model().se.SeFileName[SoundOk] = "ok.wav";
        model().se.SeFileName[SoundCancel] = "cancel.wav";

        // After the click, moving to slot 3 shows slot 3's own unchecked state, while slot 2's
        // pending edit is held until OK.
        frmWallOption d(nullptr, 2);
        Find<QCheckBox>(d, "chkSizeCng")->click();
        FindAt<QRadioButton>(d, "optWCWallNum", 3)->click();
        EXPECT_FALSE(Find<QCheckBox>(d, "chkSizeCng")->isChecked());
        FindAt<QRadioButton>(d, "optWRWallNum", 0)->click();
        Find<QCheckBox>(d, "chkSizeCng")->click();
        FindAt<QRadioButton>(d, "optWMWallNum", 1)->click();
        Find<QCheckBox>(d, "chkSizeCng")->click();
        (ok ? Find<QPushButton>(d, "cmdOK") : Find<QPushButton>(d, "cmdCancel"))->click();
        EXPECT_EQ(d.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(sound.played, std::vector<std::string>{ok ? "ok.wav" : "cancel.wav"});

        const WallSettings& w = model().wall;
        const uint8_t v = ok ? 1 : 0;
        // The single checkbox drives both Stretch and TempCopy, so on OK slot 2 reads {1, 0, 1},
        // while slot 3, which was only visited, stays all zero.
        EXPECT_EQ(ChangeFlags(2), (std::array<uint8_t, 3>{v, 0, v}));
        EXPECT_EQ(ChangeFlags(3), (std::array<uint8_t, 3>{0, 0, 0}));
        EXPECT_EQ(ChangeFlags(4), (std::array<uint8_t, 3>{0, 1, 0}));
        EXPECT_EQ(w.WR.options.Stretch, v);
        EXPECT_EQ(w.WR.options.TempCopy, v);
        EXPECT_EQ(w.WR.options.Save, 1);
        EXPECT_EQ(w.WM[1].options.Stretch, v);
        EXPECT_EQ(w.WM[1].options.TempCopy, v);
        EXPECT_EQ(w.WM[0].options.Stretch, 0);
        // Only the folder source (optWRWallNum 0) was edited, so the list source keeps its flag
        // even after OK.
        EXPECT_EQ(w.WR.list.options.Stretch, before.wall.WR.list.options.Stretch);
    }
}

// Escape takes the Cancel path: the clicked flag is discarded and the cancel sound plays.
TEST_F(frmWallOptionTest, EscIsCancel) {
    model().se.SeFileName[SoundCancel] = "cancel.wav";
    frmWallOption d(nullptr, 0);
    Find<QCheckBox>(d, "chkSizeCng")->click();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(model().wall.WC[0].options.Stretch, 0);
    EXPECT_EQ(sound.played, std::vector<std::string>{"cancel.wav"});
}

TEST_F(frmWallOptionTest, EntryPointIsModalAndTellsOkFromCancel) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        // WhenModal runs the lambda once the dialog is modal, and the clicks inside it close the
        // dialog, which lets ShowWallOption return.
        test::WhenModal<frmWallOption>([ok](frmWallOption& d) {
            EXPECT_EQ(d.Selection(), 8);
            EXPECT_TRUE(d.isModal());
            EXPECT_EQ(d.windowTitle(), QStringLiteral("壁紙の設定"));
            Find<QCheckBox>(d, "chkSizeCng")->click();
            (ok ? Find<QPushButton>(d, "cmdOK") : Find<QPushButton>(d, "cmdCancel"))->click();
        });
        EXPECT_EQ(ShowWallOption(nullptr, 8), ok);
        EXPECT_EQ(model().wall.WM[0].options.Stretch, ok ? 1 : 0);
        // Resets the flag so that the next pass starts from 0.
        model().wall.WM[0].options.Stretch = 0;
    }
}

// With the change mode and change slot 4, the current wallpaper index is 4; WndFrontView makes the
// main window topmost before the menu runs.
TEST_F(frmWallOptionTest, MenuOpensOnTheCurrentWallpaperWithTheScheduleAndTopmostSteppedAside) {
    model().app.WndFrontView = 1;
    model().wall.WMode = WallModeChange;
    model().run.SelectedChangeSlot = 4;
    frmMain w;
    w.show();
    ASSERT_TRUE(w.Schedule()->timWall->isActive());
    bool opened = false;
    test::WhenModal<frmWallOption>([&](frmWallOption& d) {
        opened = true;
        EXPECT_EQ(d.Selection(), 4);
        EXPECT_FALSE(w.Schedule()->timWall->isActive());
        EXPECT_FALSE(w.Schedule()->timWRChange->isActive());
        EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        Find<QPushButton>(d, "cmdCancel")->click();
    });
    // Inside the dialog both timers are stopped and the topmost hint is cleared; after Cancel,
    // timWall and the hint are back.
    Find<QAction>(w, "mnuOptionWall")->trigger();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(w.Schedule()->timWall->isActive());
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Uses test::WallHost, which supplies the screen, the recorded desktop calls and the Picture
// helper.
class frmWallOptionManualTest : public ::testing::Test, protected test::WallHost {};

TEST_F(frmWallOptionManualTest, OkRedrawsTheThumbnailsAndForgetsADeletedFile) {
    screen.size = {800, 600};
    model().wall.WMode = WallModeManual;
    model().app.WMPrevView = 1;
    const std::string small = Picture("small.bmp", {40, 30}, Qt::red);
    const std::string gone = Picture("gone.bmp", {40, 30}, Qt::blue);
    model().wall.WM[0].WMFileName = small;
    model().wall.WM[1].WMFileName = gone;
    frmMain w;
    // At 40 x 30 and unstretched, the picture is centred in the miniature, so the corner pixel (1,
    // 1) is not red.
    Find<ManualPanel>(w, "fraWM")->RefreshThumbnails(true);
    const QImage centred = FindAt<EventLabel>(w, "picWMWall", 0)->pixmap().toImage();
    ASSERT_FALSE(centred.isNull());
    EXPECT_NE(centred.pixelColor(1, 1), QColor(Qt::red));

    // Opened where the user opens it: the menu shows what OK changed.
    model().run.SelectedManualSlot = 0;
    // The manual mode with slot 0 selects index 8, so the checkbox edits WM[0].
    test::WhenModal<frmWallOption>([&](frmWallOption& d) {
        ASSERT_EQ(d.Selection(), 8);
        Find<QCheckBox>(d, "chkSizeCng")->click();
        // The file is deleted while the dialog is open, so the refresh after OK must clear WM[1]'s
        // thumbnail, tooltip and file name.
        std::filesystem::remove(gone);
        Find<QPushButton>(d, "cmdOK")->click();
    });
    Find<QAction>(w, "mnuOptionWall")->trigger();
    // Stretched, the small red picture now covers the whole miniature.
    EXPECT_EQ(FindAt<EventLabel>(w, "picWMWall", 0)->pixmap().toImage().pixelColor(1, 1),
              QColor(Qt::red));
    EXPECT_TRUE(FindAt<EventLabel>(w, "picWMWall", 1)->pixmap().isNull());
    EXPECT_TRUE(FindAt<EventLabel>(w, "picWMWall", 1)->toolTip().isEmpty());
    EXPECT_EQ(model().wall.WM[1].WMFileName, "");
    // OK only redraws the thumbnails; it does not apply a wallpaper to the desktop.
    EXPECT_TRUE(desktop.calls.empty()) << "no wallpaper is applied";
}

// CurrentWallpaperIndex uses the change slot in the change mode, 6 or 7 by random source, and 8
// plus the manual slot in the manual mode; for example, manual slot 1 gives 9.
TEST_F(frmWallOptionTest, CurrentWallpaperFollowsTheMode) {
    const struct {
        uint8_t mode, source, changeSlot, manualSlot;
        int index;
    } cases[] = {
        {WallModeChange, 1, 5, 1, 5},
        {WallModeRandom, RandomSourceFolder, 5, 1, 6},
        {WallModeRandom, RandomSourceList, 5, 1, 7},
        {WallModeManual, 1, 5, 1, 9},
        {WallModeManual, 1, 5, 0, 8},
    };
    for (const auto& c : cases) {
        model().wall.WMode = c.mode;
        model().wall.WR.WRMode = c.source;
        model().run.SelectedChangeSlot = c.changeSlot;
        model().run.SelectedManualSlot = c.manualSlot;
        EXPECT_EQ(CurrentWallpaperIndex(), c.index);
    }
}

} // namespace
} // namespace zeb
