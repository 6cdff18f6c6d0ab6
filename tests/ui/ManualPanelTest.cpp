/*
 * Checks the manual wallpaper panel of the main window: how each slot's miniature is drawn, and
 * what a click, a position toggle, the preview menu item, a refresh and a file drop do. Each test
 * sets the model and the screen size through the WallHost fixture, builds frmMain, and works the
 * window through its named children. It reads the results back from the model, the recorded
 * desktop requests, message boxes and sounds, and the labels' pixmaps and texts.
 * ReferenceMiniature gives an independent version of a miniature, and MeanDifference gives a
 * tolerance for comparing it where the two paths filter differently.
 */
#include "ui/panels/ManualPanel.h"

#include "FindControl.h"
#include "WallHost.h"
#include "core/Model.h"
#include "ui/frmMain.h"
#include "ui/kit/DesktopMiniature.h"
#include "ui/kit/EventLabel.h"
#include "ui/panels/QuickHelpBar.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace zeb {
namespace {

using test::Find;
using test::FindAt;

// The thumbnail rule written out the plain way: the picture laid out on a whole
// screen-sized desktop, then the desktop shrunk to the box.
QImage ReferenceMiniature(const QImage& picture, QSize screen, uint8_t pos, uint8_t stretch,
                          QSize box) {
    // The desktop starts in the host's desktop colour, so any area that the picture leaves
    // uncovered in centred mode shows that colour, as the real desktop would.
    QImage desktop(screen, QImage::Format_RGB32);
    desktop.fill(test::WallHost::Desktop());
    QPainter p(&desktop);
    // Stretch wins over the position: with stretch set, pos is ignored, so the two stretched cases
    // give the same image. Otherwise pos picks tiling from the top-left corner or centring. The
    // centred offset is rounded to nearest; for example, a 40 x 30 picture on 800 x 600 lands at
    // 380,285. A picture larger than the screen gets a negative offset and is cropped on both
    // sides.
    if (stretch)
        p.drawImage(0, 0, picture.scaled(screen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else if (pos)
        p.drawTiledPixmap(desktop.rect(), QPixmap::fromImage(picture));
    else
        p.drawImage(int(std::nearbyint((screen.width() - picture.width()) / 2.0)),
                    int(std::nearbyint((screen.height() - picture.height()) / 2.0)), picture);
    // The painter must end before the image is scaled, so every tile or the picture is finished in
    // desktop first.
    p.end();
    // One smooth shrink of the full desktop to the box, ignoring aspect ratio, is the rule the
    // panel's miniature is measured against.
    return desktop.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Mean difference per colour channel, 0..255.
double MeanDifference(const QImage& a, const QImage& b) {
    // Images of different sizes count as maximally different, so a wrongly sized miniature fails
    // any tolerance below 255.
    if (a.size() != b.size())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    // The sum covers three channels per pixel, hence the divisor. For example, a 2 x 1 pair where
    // one pixel differs by 255 in every channel gives 765 / 6 = 127.5.
    return sum / (3.0 * a.width() * a.height());
}

QImage Shown(const EventLabel* box) {
    // Converted to RGB32 so that the shown miniature and the RGB32 reference share one format for
    // operator== and pixel reads.
    return box->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

class ManualPanelTest : public ::testing::Test, protected test::WallHost {
  protected:
    // Every test starts from an 800 x 600 screen with the manual mode selected; single tests
    // change these or other model fields before or after building the window.
    ManualPanelTest() {
        screen.size = {800, 600};
        model().wall.WMode = WallModeManual;
    }

    // Simulates a file drop at the middle of target. The enter event must be accepted or the drop
    // is not sent. ASSERT_TRUE inside this void helper ends only the helper, not the calling test.
    // The mime data stays owned by data until both events have been handled.
    void Drop(QWidget* target, const QStringList& paths) {
        std::unique_ptr<QMimeData> data(FileDrop(paths));
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
};

// Compares the slot-0 miniature with ReferenceMiniature for each pos/stretch pair, then inspects
// the full-size desktop image behind the tiled and centred miniatures.
TEST_F(ManualPanelTest, ThumbnailIsTheWholeDesktopTiledCentredOrStretched) {
    const QColor red(200, 0, 0), marker(0, 0, 255);
    const std::string path = Picture("small.bmp", {40, 30}, red, marker);
    const QImage picture(QString::fromStdString(path));
    frmMain w;
    EventLabel* box = FindAt<EventLabel>(w, "picWMWall", 0);
    // The content area, without the frame, is the size that the miniature is drawn at.
    const QSize inner = box->contentsRect().size();

    const struct {
        const char* name;
        uint8_t pos, stretch;
    } cases[] = {
        {"tiled", 1, 0}, {"centred", 0, 0}, {"stretched", 1, 1}, {"stretched centre", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The slot's file, position and stretch come from the case.
        model().wall.WM[0] = {path, c.pos, c.stretch, 0, 0};
        ASSERT_TRUE(Find<ManualPanel>(w, "fraWM")->RenderManualThumbnail(0));
        const QImage expected = ReferenceMiniature(picture, {800, 600}, c.pos, c.stretch, inner)
                                    .convertToFormat(QImage::Format_RGB32);
        // A stretched picture goes straight to the box's size: the same scene,
        // filtered once instead of twice.
        if (c.stretch)
            EXPECT_LT(MeanDifference(Shown(box), expected), 2.0);
        else
            EXPECT_EQ(Shown(box), expected);
        EXPECT_EQ(box->toolTip().toStdString(), path);
    }

    // The desktop behind the tiled miniature: 20 x 20 copies, each starting with its marker.
    model().wall.WM[0] = {path, 1, 0, 0, 0};
    ASSERT_TRUE(Find<ManualPanel>(w, "fraWM")->RenderManualThumbnail(0));
    const QImage desktop = wallOffScr.image();
    // wallOffScr holds the desktop at full screen size, before it is shrunk to the box.
    ASSERT_EQ(desktop.size(), QSize(800, 600));
    int markers = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            markers += desktop.pixelColor(x, y) == marker;
    // A 40 x 30 picture fills 800 x 600 in 800 / 40 = 20 columns and 600 / 30 = 20 rows, giving
    // 400 copies with one marker pixel each.
    EXPECT_EQ(markers, 400);
    // The point 781,580 lies inside the bottom-right copy, which spans 760..799 by 570..599, away
    // from where that copy starts, so it shows the picture's red.
    EXPECT_EQ(desktop.pixelColor(39 * 20 + 1, 29 * 20), red);

    // Centred: a patch in the middle, desktop colour at the edges.
    model().wall.WM[0].WMPos = 0;
    ASSERT_TRUE(Find<ManualPanel>(w, "fraWM")->RenderManualThumbnail(0));
    const QImage centred = Shown(box);
    // Centred, the 40 x 30 picture covers only the middle of the 800 x 600 desktop, so the
    // miniature's corners keep the desktop colour while its centre does not.
    EXPECT_EQ(centred.pixelColor(0, 0), Desktop());
    EXPECT_EQ(centred.pixelColor(inner.width() - 1, inner.height() - 1), Desktop());
    EXPECT_NE(centred.pixelColor(inner.width() / 2, inner.height() / 2), Desktop());
}

// Uses a 4000 x 3000 JPEG, far larger than the 1920 x 1080 screen, so the centred case crops it. A
// tolerance of 3 allows the panel a different scaling path to the same picture. At the end, offScr
// must be no wider than 4000 / 8 = 500.
TEST_F(ManualPanelTest, LargePhotographLooksTheSameAsTheFullSizeRule) {
    screen.size = {1920, 1080};
    QImage photo(4000, 3000, QImage::Format_RGB32);
    {
        QPainter p(&photo);
        QLinearGradient g(0, 0, 4000, 3000);
        g.setColorAt(0, QColor(250, 200, 0));
        g.setColorAt(1, QColor(0, 60, 220));
        p.fillRect(photo.rect(), g);
        // A flat green square over the gradient gives sharp edges that a wrong scale or offset
        // would visibly move.
        p.fillRect(1500, 1000, 1000, 1000, QColor(20, 160, 40));
    }
    const std::string path = folder.path() + "photo.jpg";
    ASSERT_TRUE(photo.save(QString::fromStdString(path), "JPEG", 90));
    // The reference is built from the decoded JPEG rather than the in-memory photo, so the
    // compression loss is on both sides of the comparison.
    const QImage decoded(QString::fromStdString(path));
    frmMain w;
    const QSize inner = FindAt<EventLabel>(w, "picWMWall", 1)->contentsRect().size();
    for (uint8_t stretch : {0, 1}) {
        SCOPED_TRACE(int(stretch));
        model().wall.WM[1] = {path, 0, stretch, 0, 0};
        ASSERT_TRUE(Find<ManualPanel>(w, "fraWM")->RenderManualThumbnail(1));
        EXPECT_LT(MeanDifference(Shown(FindAt<EventLabel>(w, "picWMWall", 1)),
                                 ReferenceMiniature(decoded, {1920, 1080}, 0, stretch, inner)),
                  3.0);
    }
    // No full-size decode was needed for a miniature.
    EXPECT_LE(offScr.width(), 4000 / 8);
}

// Clicking a miniature applies that slot at once, even when it has no file; the position label and
// the quick help bar then follow that slot.
TEST_F(ManualPanelTest, ClickShowsThePositionAndAppliesEvenAnEmptySlot) {
    const std::string path = Picture("tile.bmp", {10, 10}, Qt::green);
    model().wall.WM[0] = {path, 1, 0, 0, 0};
    frmMain w;
    w.show();
    QTest::mouseClick(FindAt<EventLabel>(w, "picWMWall", 0), Qt::LeftButton);
    // desktop records every wallpaper request, and one click makes exactly one.
    ASSERT_EQ(desktop.calls.size(), 1u);
    EXPECT_EQ(desktop.calls[0].path, path);
    // WMPos 1 arrives at the desktop as the tile flag "1".
    EXPECT_EQ(desktop.calls[0].tileWallpaper, "1");
    EXPECT_EQ(Find<EventLabel>(w, "lblWMPosition")->text(), QStringLiteral("並べて表示"));

    // The empty slot takes the wallpaper away.
    QTest::mouseClick(FindAt<EventLabel>(w, "picWMWall", 1), Qt::LeftButton);
    ASSERT_EQ(desktop.calls.size(), 2u);
    // Slot 1 was never given a file, so the request carries an empty path, and the label shows the
    // text that goes with its WMPos of 0.
    EXPECT_EQ(desktop.calls[1].path, "");
    EXPECT_EQ(Find<EventLabel>(w, "lblWMPosition")->text(), QStringLiteral("中央表示"));

    // Hovering over a slot writes its file name to the quick help bar, or a placeholder text when
    // the slot is empty.
    QTest::mouseMove(FindAt<EventLabel>(w, "picWMWall", 1));
    EXPECT_EQ(Find<QuickHelpBar>(w, "picQHelp")->text(), QStringLiteral("（なし）"));
    QTest::mouseMove(FindAt<EventLabel>(w, "picWMWall", 0));
    EXPECT_EQ(Find<QuickHelpBar>(w, "picQHelp")->text().toStdString(), path);
}

// The label click flips the WMPos of the slot in SelectedManualSlot. It re-applies the wallpaper
// and redraws the miniature only while that slot is not stretched.
TEST_F(ManualPanelTest, PositionToggleReappliesOnlyWhenNotStretched) {
    const std::string path = Picture("tile.bmp", {10, 10}, Qt::green);
    model().app.WMPrevView = 1;
    frmMain w;
    w.show();
    // The slot is filled after the window is built, so any miniature found on it afterwards was
    // drawn by the toggle.
    model().wall.WM[1] = {path, 0, 0, 0, 0};
    model().run.SelectedManualSlot = 1;
    QTest::mouseClick(Find<EventLabel>(w, "lblWMPosition"), Qt::LeftButton);
    EXPECT_EQ(model().wall.WM[1].WMPos, 1);
    EXPECT_EQ(Find<EventLabel>(w, "lblWMPosition")->text(), QStringLiteral("並べて表示"));
    ASSERT_EQ(desktop.calls.size(), 1u);
    EXPECT_EQ(desktop.calls[0].tileWallpaper, "1");
    EXPECT_FALSE(FindAt<EventLabel>(w, "picWMWall", 1)->pixmap().isNull());
    QTest::mouseClick(Find<EventLabel>(w, "lblWMPosition"), Qt::LeftButton);
    EXPECT_EQ(model().wall.WM[1].WMPos, 0);
    ASSERT_EQ(desktop.calls.size(), 2u);
    EXPECT_EQ(desktop.calls[1].tileWallpaper, "0");

    // Stretched: the setting and the label change, the desktop and the miniature do not.
    model().wall.WM[1].options.Stretch = 1;
    // The miniature is cleared first, so a redraw by the toggle would show up as a non-null
    // pixmap.
    Find<ManualPanel>(w, "fraWM")->ClearThumbnail(1);
    QTest::mouseClick(Find<EventLabel>(w, "lblWMPosition"), Qt::LeftButton);
    EXPECT_EQ(model().wall.WM[1].WMPos, 1);
    EXPECT_EQ(Find<EventLabel>(w, "lblWMPosition")->text(), QStringLiteral("並べて表示"));
    // The count is still two: the stretched toggle sent nothing to the desktop.
    EXPECT_EQ(desktop.calls.size(), 2u);
    EXPECT_TRUE(FindAt<EventLabel>(w, "picWMWall", 1)->pixmap().isNull());
}

TEST_F(ManualPanelTest, PositionLabelShowsTheSlotItsClickToggles) {
    model().wall.WM[0].WMPos = 0;
    model().wall.WM[1].WMPos = 1;
    frmMain w;
    w.show();
    // Slot 1 chosen, then the panels shown again (as after Open): the label speaks
    // for slot 1, which its click toggles, not for slot 0.
    model().run.SelectedManualSlot = 1;
    // RefreshPanels rebuilds the panels from the model. The label must follow SelectedManualSlot,
    // here slot 1 with WMPos 1, rather than falling back to slot 0.
    w.RefreshPanels(false);
    EventLabel* label = Find<EventLabel>(w, "lblWMPosition");
    EXPECT_EQ(label->text(), QStringLiteral("並べて表示"));
    QTest::mouseClick(label, Qt::LeftButton);
    // Only slot 1 flips; slot 0 keeps its 0.
    EXPECT_EQ(model().wall.WM[1].WMPos, 0);
    EXPECT_EQ(model().wall.WM[0].WMPos, 0);
    EXPECT_EQ(label->text(), QStringLiteral("中央表示"));
}

// mnuVisibWMPrev flips WMPrevView and its check mark. Switching it off blanks every miniature but
// keeps the tool tips. Switching it on redraws, and forgets a slot whose file no longer exists.
TEST_F(ManualPanelTest, ViewOptionBlanksAndRedrawsAndForgetsADeletedFile) {
    const std::string kept = Picture("kept.bmp", {10, 10}, Qt::green);
    const std::string gone = Picture("gone.bmp", {10, 10}, Qt::blue);
    model().app.WMPrevView = 1;
    model().wall.WM[0].WMFileName = kept;
    model().wall.WM[1].WMFileName = gone;
    frmMain w;
    // Both miniatures are drawn up front, so the switch-off has something to blank.
    Find<ManualPanel>(w, "fraWM")->RefreshThumbnails(true);
    ManualPanel& panel = *Find<ManualPanel>(w, "fraWM");
    ASSERT_FALSE(FindAt<EventLabel>(panel, "picWMWall", 1)->pixmap().isNull());

    Find<QAction>(w, "mnuVisibWMPrev")->trigger();
    EXPECT_EQ(model().app.WMPrevView, 0);
    EXPECT_FALSE(Find<QAction>(w, "mnuVisibWMPrev")->isChecked());
    for (int j = 0; j < 2; ++j) {
        EXPECT_TRUE(FindAt<EventLabel>(panel, "picWMWall", j)->pixmap().isNull());
        EXPECT_FALSE(FindAt<EventLabel>(panel, "picWMWall", j)->toolTip().isEmpty());
    }

    // The file is deleted while the preview is off, so only the redraw on switching back on can
    // notice it.
    std::filesystem::remove(gone);
    Find<QAction>(w, "mnuVisibWMPrev")->trigger();
    EXPECT_EQ(model().app.WMPrevView, 1);
    EXPECT_TRUE(Find<QAction>(w, "mnuVisibWMPrev")->isChecked());
    EXPECT_FALSE(FindAt<EventLabel>(panel, "picWMWall", 0)->pixmap().isNull());
    EXPECT_TRUE(FindAt<EventLabel>(panel, "picWMWall", 1)->pixmap().isNull());
    EXPECT_TRUE(FindAt<EventLabel>(panel, "picWMWall", 1)->toolTip().isEmpty());
    EXPECT_EQ(model().wall.WM[1].WMFileName, "");
    EXPECT_EQ(model().wall.WM[0].WMFileName, kept);
    // Neither switch touches the wallpaper.
    EXPECT_TRUE(desktop.calls.empty());
}

// RefreshThumbnails(true) forgets missing files only while the preview is on.
// RefreshThumbnails(false) blanks the pictures but leaves the names in the tool tips.
TEST_F(ManualPanelTest, RefreshKeepsNamesWithThePreviewOffAndClearsOnRequest) {
    model().app.WMPrevView = 0;
    model().wall.WM[0].WMFileName = folder.path() + "deleted.bmp";
    frmMain w;
    Find<ManualPanel>(w, "fraWM")->RefreshThumbnails(true);
    // With the preview off, the missing file's name survives the refresh.
    EXPECT_EQ(model().wall.WM[0].WMFileName, folder.path() + "deleted.bmp");

    model().app.WMPrevView = 1;
    model().wall.WM[1].WMFileName = Picture("one.bmp", {4, 4}, Qt::red);
    Find<ManualPanel>(w, "fraWM")->RefreshThumbnails(true);
    // With the preview on, the same refresh empties the slot whose file is missing.
    EXPECT_EQ(model().wall.WM[0].WMFileName, "");
    EXPECT_FALSE(FindAt<EventLabel>(w, "picWMWall", 1)->pixmap().isNull());
    Find<ManualPanel>(w, "fraWM")->RefreshThumbnails(false);
    EXPECT_TRUE(FindAt<EventLabel>(w, "picWMWall", 1)->pixmap().isNull());
    EXPECT_FALSE(FindAt<EventLabel>(w, "picWMWall", 1)->toolTip().isEmpty());
}

// A drop fills and applies the slot under the cursor without changing the selected slot, and the
// position label shows that slot's WMPos. Refused drops leave the slot and the desktop as they
// were.
TEST_F(ManualPanelTest, DropSetsAndAppliesTheSlotItLandsOn) {
    const std::string path = Picture("dropped.bmp", {8, 8}, Qt::yellow);
    model().app.WMPrevView = 1;
    model().wall.WM[1].WMPos = 1;
    model().run.SelectedManualSlot = 0;
    frmMain w;
    w.show();
    Drop(FindAt<EventLabel>(w, "picWMWall", 1), {QString::fromStdString(path)});
    EXPECT_EQ(model().wall.WM[1].WMFileName, path);
    // Still 0: the drop target, not the selection, decides which slot changes.
    EXPECT_EQ(model().run.SelectedManualSlot, 0);
    EXPECT_FALSE(FindAt<EventLabel>(w, "picWMWall", 1)->pixmap().isNull());
    EXPECT_EQ(FindAt<EventLabel>(w, "picWMWall", 1)->toolTip().toStdString(), path);
    // Slot 1's WMPos was set to 1 before the drop, so the tiled text shows.
    EXPECT_EQ(Find<EventLabel>(w, "lblWMPosition")->text(), QStringLiteral("並べて表示"));
    ASSERT_EQ(desktop.calls.size(), 1u);
    EXPECT_EQ(desktop.calls[0].path, path);

    // Refused drops keep the slot and say why after the Error sound.
    model().se.SeFileName[SoundError] = "/sounds/error.wav";
    const std::string other = Picture("other.bmp", {8, 8}, Qt::red);
    const struct {
        QStringList paths;
        const char* text;
    } refused[] = {
        {{QString::fromStdString(path), QString::fromStdString(other)},
         "複数のファイルをﾄﾞﾛｯﾌﾟすることはできません！"},
        {{QString::fromStdString(folder.path())}, "フォルダをﾄﾞﾛｯﾌﾟすることはできません！"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        // The recorders are cleared for each case, so each refused drop is checked on its own
        // message and sound.
        boxes.shown.clear();
        sound.played.clear();
        Drop(FindAt<EventLabel>(w, "picWMWall", 1), r.paths);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, r.text);
        EXPECT_EQ(boxes.shown[0].title, "ﾄﾞﾗｯｸﾞ＆ﾄﾞﾛｯﾌﾟ ｴﾗｰ");
        EXPECT_EQ(sound.played, std::vector<std::string>{"/sounds/error.wav"});
        EXPECT_EQ(model().wall.WM[1].WMFileName, path);
    }
    // Neither refused drop reached the desktop.
    EXPECT_EQ(desktop.calls.size(), 1u);

    // A file that is no picture: the slot keeps the name, the desktop its wallpaper.
    const std::string text = folder.path() + "notes.jpg";
    test::WriteBytes(text, "not a picture");
    // The file is named as a JPEG but holds text; the panel keeps the name yet makes no desktop
    // request for it.
    Drop(FindAt<EventLabel>(w, "picWMWall", 0), {QString::fromStdString(text)});
    EXPECT_EQ(model().wall.WM[0].WMFileName, text);
    EXPECT_EQ(desktop.calls.size(), 1u);
}

} // namespace
} // namespace zeb
