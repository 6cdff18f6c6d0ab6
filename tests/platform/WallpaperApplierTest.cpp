/*
 * Runs ApplyWallpaper against a recording desktop, a registry kept in a file and a fake pipeline
 * with a 64x48 screen. It checks which file the desktop is handed, with what tiling and placement,
 * and what becomes of the temporary bitmap. Plain bitmaps that need no change go to the desktop
 * directly, while other pictures, stretched ones and forced copies are written to the temporary
 * bitmap first. The fixture seeds TileWallpaper with a marker and resets the model after each
 * test, and failing or empty requests must leave things unchanged and the cursor restored.
 */
#include "engine/WallpaperApplier.h"

#include "core/Model.h"
#include "fakes/Fakes.h"
#include "fakes/PictureChecks.h"
#include "fakes/WallpaperPipeline.h"
#include "platform/Folders.h"
#include "platform/RegistryFile.h"

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zeb;
using namespace zeb::test;

namespace {

const char* const DesktopKey = "Control Panel\\Desktop";

// Also remembers the picture the desktop could read at the moment it was told.
class PictureDesktop : public RecordingDesktop {
  public:
    using RecordingDesktop::RecordingDesktop;
    // Reads the file at the moment of the call, so a later rewrite or deletion of the temporary
    // bitmap cannot hide what the desktop got; an empty path records a null image.
    bool setWallpaper(const WallpaperRequest& request) override {
        seen.push_back(request.file.empty() ? QImage()
                                            : QImage(QString::fromStdString(request.file)));
        return RecordingDesktop::setWallpaper(request);
    }
    std::vector<QImage> seen;
};

// Makes every registry write throw, to check that ApplyWallpaper traps the error, logs it and
// still restores the cursor.
class ThrowingRegistry : public Registry {
  public:
    bool setValue(const std::string&, const std::string&, const std::string&) override {
        throw std::runtime_error("registry unavailable");
    }
    std::string value(const std::string&, const std::string&) override { return {}; }
};

class WallpaperApplierTest : public ::testing::Test {
  protected:
    WallpaperApplierTest() {
        pipeline.screen.size = {64, 48};
        // Mode 0 and TempDelete 0 are the baseline; tests that need another mode or deletion set
        // it themselves.
        model().wall.WMode = 0;
        model().app.TempDelete = 0;
        // A marker: while tile() still returns it, nothing has written TileWallpaper.
        registry.setValue(DesktopKey, "TileWallpaper", "untouched");
    }
    // model() is shared state, so it is reset after each test to keep settings from leaking into
    // the next.
    ~WallpaperApplierTest() override { model() = Model{}; }

    std::string save(const QImage& image, const std::string& name, const char* format) {
        const std::string path = home.root() + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path), format)) << name;
        return path;
    }
    bool tempExists() const { return std::filesystem::exists(TempBitmapPath()); }
    // The first recorded transition must turn the cursor busy and the final state must be idle, so
    // each apply both sets and clears it.
    void expectCursorRestored() const {
        ASSERT_FALSE(pipeline.cursor.transitions.empty());
        EXPECT_TRUE(pipeline.cursor.transitions.front());
        EXPECT_FALSE(pipeline.cursor.busy);
    }
    std::string tile() { return registry.value(DesktopKey, "TileWallpaper"); }

    TempHome home;
    RegistryFile registry;
    PictureDesktop desktop{&registry};
    WallpaperPipeline<> pipeline{
        {.desktop = &desktop, .registry = &registry}, kWindowColour, kDesktopColour};
};

TEST_F(WallpaperApplierTest, PlainBitmapGoesToTheDesktopDirectly) {
    const std::string bmp = save(Halves(20, 10), "plain.bmp", "BMP");
    // Preset content that must survive: a direct hand-over never touches the temporary bitmap,
    // even with TempDelete on.
    WriteBytes(TempBitmapPath(), "an older temporary bitmap");
    model().app.TempDelete = 1;
    for (uint8_t position : {1, 0}) {
        SCOPED_TRACE(int(position));
        desktop.calls.clear();
        ApplyWallpaper({bmp, position});
        ASSERT_EQ(desktop.calls.size(), 1u);
        EXPECT_EQ(desktop.calls[0].path, bmp);
        // Position 1 tiles and 0 centres, and the registry string follows the same choice.
        EXPECT_EQ(desktop.calls[0].tileWallpaper, position ? "1" : "0");
        EXPECT_EQ(desktop.calls[0].placement,
                  position ? WallpaperPlacement::Tile : WallpaperPlacement::Center);
        // The user's own file: no pixels of ours stand for it.
        EXPECT_FALSE(desktop.calls[0].pixels);
        expectCursorRestored();
    }
    EXPECT_EQ(ReadBytes(TempBitmapPath()), "an older temporary bitmap");
}

TEST_F(WallpaperApplierTest, OtherPicturesGoThroughTheTemporaryBitmapAtTheirOwnSize) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter(&icon).fillRect(0, 0, 8, 16, Qt::red);
    struct Case {
        const char* name;
        std::string path;
        QSize size;
        QPoint probe;
        QRgb colour;
    };
    const Case cases[] = {
        {"jpeg", save(Halves(20, 10), "photo.jpg", "JPEG"), {20, 10}, {17, 5}, qRgb(0, 0, 255)},
        {"png", save(Halves(20, 10), "photo.png", "PNG"), {20, 10}, {2, 5}, qRgb(255, 0, 0)},
        {"icon transparency", save(icon, "icon.ico", "ICO"), {16, 16}, {12, 3}, qRgb(10, 200, 30)},
        {"gif", DataFile("two-frames.gif"), {12, 8}, {1, 1}, qRgb(255, 0, 0)},
        // Wider than the 64x48 screen: the part outside the buffer keeps its pixels.
        {"larger than the screen",
         save(Halves(100, 30), "wide.png", "PNG"),
         {100, 30},
         {90, 20},
         qRgb(0, 0, 255)},
        // A bitmap forced through the copy.
        {"bitmap with tempCopy",
         save(Halves(20, 10), "forced.bmp", "BMP"),
         {20, 10},
         {17, 5},
         qRgb(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.calls.clear();
        desktop.seen.clear();
        // Only the last case sets TempCopy, which sends a bitmap through the temporary copy like
        // any other format.
        ApplyWallpaper({c.path, 1, {.TempCopy = std::string(c.name) == "bitmap with tempCopy"}});
        ASSERT_EQ(desktop.calls.size(), 1u);
        EXPECT_EQ(desktop.calls[0].path, TempBitmapPath());
        EXPECT_EQ(desktop.calls[0].tileWallpaper, "1");
        EXPECT_EQ(desktop.calls[0].placement, WallpaperPlacement::Tile);
        EXPECT_TRUE(desktop.calls[0].pixels);
        const QImage written(QString::fromStdString(TempBitmapPath()));
        // Without stretch the bitmap keeps the picture's own size, even the 100x30 one that is
        // wider than the screen.
        EXPECT_EQ(written.size(), c.size);
        // A tolerance of 40 per channel allows for JPEG loss; the icon's transparent half must
        // come out in the colour given for its case.
        EXPECT_TRUE(Near(written.pixel(c.probe), c.colour, 40));
        expectCursorRestored();
    }
}

// A JPEG larger than the screen is streamed into the bitmap row by row rather
// than decoded whole first; the file must not show the difference.
TEST_F(WallpaperApplierTest, APictureLargerThanTheScreenGivesTheSameBitmap) {
    QImage gradient(100, 70, QImage::Format_RGB32);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x)
            gradient.setPixel(x, y, qRgb(2 * x, 3 * y, (x * y) & 0xff));
    const std::string jpeg = save(gradient, "large.jpg", "JPEG");
    std::string bytes[2];
    for (int i = 0; i < 2; ++i) {
        // Larger than the picture the second time, so it is decoded whole.
        pipeline.screen.size = i == 0 ? PixelSize{64, 48} : PixelSize{128, 96};
        ApplyWallpaper({jpeg, 0});
        bytes[i] = ReadBytes(TempBitmapPath());
    }
    // 54 header bytes plus 4 bytes for each of the 100 x 70 pixels gives 54 + 28000 = 28054, so
    // the bitmap is neither scaled nor padded.
    EXPECT_EQ(bytes[0].size(), 54u + 100 * 70 * 4);
    // Comparing the whole byte strings catches any pixel that differs between the two paths.
    EXPECT_TRUE(bytes[0] == bytes[1]) << "the streamed bitmap differs";
    ASSERT_EQ(desktop.seen.size(), 2u);
    EXPECT_EQ(desktop.seen[0].size(), QSize(100, 70));
}

TEST_F(WallpaperApplierTest, StretchFillsTheScreenAndIsNeverTiled) {
    // A big JPEG is decoded at a reduced scale; a small bitmap is enlarged.
    for (const std::string& path :
         {save(Halves(640, 480), "big.jpg", "JPEG"), save(Halves(8, 6), "small.bmp", "BMP")}) {
        SCOPED_TRACE(path);
        desktop.calls.clear();
        desktop.seen.clear();
        ApplyWallpaper({path, 1, {.Stretch = 1}});
        ASSERT_EQ(desktop.calls.size(), 1u);
        EXPECT_EQ(desktop.calls[0].path, TempBitmapPath());
        // Stretch overrides position 1: TileWallpaper becomes 0 and WallpaperStyle 2.
        EXPECT_EQ(desktop.calls[0].tileWallpaper, "0");
        EXPECT_EQ(registry.value(DesktopKey, "WallpaperStyle"), "2");
        EXPECT_EQ(desktop.calls[0].placement, WallpaperPlacement::Stretch);
        EXPECT_TRUE(desktop.calls[0].pixels);
        // desktop.seen holds the image as read at call time; it must be at the 64x48 screen size,
        // with red near the left edge and blue near the right.
        const QImage& written = desktop.seen[0];
        EXPECT_EQ(written.size(), QSize(64, 48));
        EXPECT_TRUE(Near(written.pixel(5, 24), qRgb(255, 0, 0), 40));
        EXPECT_TRUE(Near(written.pixel(58, 24), qRgb(0, 0, 255), 40));
        expectCursorRestored();
    }
}

// Stretching a bitmap to the size it already has changes none of its pixels: the
// desktop gets the file itself, as a centred one, and still knows it is stretched.
TEST_F(WallpaperApplierTest, ABitmapOfTheStretchSizeIsHandedOverAsItIs) {
    const std::string screenSized = save(Halves(64, 48), "screen.bmp", "BMP");
    struct Case {
        const char* name;
        std::string path;
        uint8_t tempCopy;
        bool direct;
    };
    const Case cases[] = {
        {"screen-sized", screenSized, 0, true},
        {"forced through the copy", screenSized, 1, false},
        {"a row short", save(Halves(64, 47), "short.bmp", "BMP"), 0, false},
        {"a column wider", save(Halves(65, 48), "wide.bmp", "BMP"), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first so that tempExists below tells whether this case wrote a copy.
        std::filesystem::remove(TempBitmapPath());
        desktop.calls.clear();
        desktop.seen.clear();
        ApplyWallpaper({c.path, 1, {.Stretch = 1, .TempCopy = c.tempCopy}});
        ASSERT_EQ(desktop.calls.size(), 1u);
        // Only the exactly 64x48 bitmap without a forced copy goes direct; a row short, a column
        // wider, or TempCopy sends it through the temporary bitmap.
        EXPECT_EQ(desktop.calls[0].path, c.direct ? c.path : TempBitmapPath());
        EXPECT_EQ(tempExists(), !c.direct);
        EXPECT_EQ(desktop.calls[0].tileWallpaper, "0");
        EXPECT_EQ(registry.value(DesktopKey, "WallpaperStyle"), "2");
        // Direct or copied, the desktop must see a 64x48 picture with the same two halves.
        EXPECT_EQ(desktop.seen[0].size(), QSize(64, 48));
        EXPECT_TRUE(Near(desktop.seen[0].pixel(5, 24), qRgb(255, 0, 0), 40));
        EXPECT_TRUE(Near(desktop.seen[0].pixel(58, 24), qRgb(0, 0, 255), 40));
    }
}

TEST_F(WallpaperApplierTest, TempDeleteRemovesTheBitmapOnlyAfterTheDesktopHasIt) {
    const std::string first = save(Halves(20, 10), "first.jpg", "JPEG");
    const std::string second = save(Halves(30, 12), "second.png", "PNG");

    model().app.TempDelete = 1;
    ApplyWallpaper({first, 0});
    ASSERT_EQ(desktop.seen.size(), 1u);
    EXPECT_EQ(desktop.seen[0].size(), QSize(20, 10));
    // With TempDelete on, the bitmap is gone after the call, yet PictureDesktop read it while it
    // existed, as its 20x10 size shows.
    EXPECT_FALSE(tempExists());

    model().app.TempDelete = 0;
    ApplyWallpaper({first, 0});
    EXPECT_TRUE(tempExists());
    // The second apply overwrites the kept bitmap with the new picture's 30x12 pixels.
    ApplyWallpaper({second, 0});
    EXPECT_EQ(QImage(QString::fromStdString(TempBitmapPath())).size(), QSize(30, 12));
    EXPECT_EQ(desktop.calls.size(), 3u);
}

TEST_F(WallpaperApplierTest, WhatCannotBeShownChangesNothing) {
    WriteBytes(home.root() + "notes.jpg", "this is a text file, not a photograph\n");
    const std::string gone = save(Halves(20, 10), "gone.jpg", "JPEG");
    std::filesystem::remove(gone);
    std::filesystem::create_directories(home.root() + "folder.bmp");
    // Unreadable content, a missing file and a folder named like a bitmap must each fail before
    // any desktop call.
    for (const std::string& path : {home.root() + "notes.jpg", gone, home.root() + "folder.bmp"}) {
        SCOPED_TRACE(path);
        model().app.TempDelete = 1;
        // Both a stretched forced copy and a plain centred apply are tried on each path.
        ApplyWallpaper({path, 1, {.Stretch = 1, .TempCopy = 1}});
        ApplyWallpaper({path, 0});
        EXPECT_TRUE(desktop.calls.empty());
        // The registry marker is unchanged, so nothing was written to it.
        EXPECT_EQ(tile(), "untouched");
        EXPECT_FALSE(tempExists());
        expectCursorRestored();
    }
}

TEST_F(WallpaperApplierTest, EmptyPathRemovesTheWallpaperOnlyInManualMode) {
    for (uint8_t mode : {0, 1}) {
        model().wall.WMode = mode;
        // Modes 0 and 1 must ignore an empty path.
        ApplyWallpaper({"", 1});
    }
    EXPECT_TRUE(desktop.calls.empty());
    model().wall.WMode = 2;
    // In mode 2 the desktop gets no file, only the background colour read from this value: "1 2 3"
    // gives Rgb{1, 2, 3}.
    registry.setValue("Control Panel\\Colors", "Background", "1 2 3");
    ApplyWallpaper({"", 1});
    ASSERT_EQ(desktop.calls.size(), 1u);
    EXPECT_EQ(desktop.calls[0].path, "");
    EXPECT_EQ(desktop.calls[0].placement, WallpaperPlacement::ColorOnly);
    EXPECT_EQ(desktop.calls[0].color, (Rgb{1, 2, 3}));
    EXPECT_EQ(tile(), "untouched");
    expectCursorRestored();
}

TEST_F(WallpaperApplierTest, AFailureInsideIsTrappedAndTheCursorRestored) {
    ThrowingRegistry broken;
    // Copies the current host and swaps only its registry, and ScopedHost installs that copy for
    // this test.
    Host services = host();
    services.registry = &broken;
    ScopedHost withBrokenRegistry(services);
    const std::string bmp = save(Halves(4, 4), "plain.bmp", "BMP");
    // The thrown error must be caught inside ApplyWallpaper, before any desktop call.
    EXPECT_NO_THROW(ApplyWallpaper({bmp, 1}));
    EXPECT_TRUE(desktop.calls.empty());
    expectCursorRestored();
}

// A change that fails before any desktop is asked leaves the picture and the
// reason on stderr; a desktop's own refusal is the desktop service's to log.
TEST_F(WallpaperApplierTest, AChangeThatFailsLogsThePictureAndTheReason) {
    WriteBytes(home.root() + "notes.jpg", "this is a text file, not a photograph\n");
    const std::string bmp = save(Halves(4, 4), "plain.bmp", "BMP");
    ThrowingRegistry broken;
    Host withBrokenRegistry = host();
    withBrokenRegistry.registry = &broken;
    const struct {
        std::string path;
        Host services;
        std::string reason;
    } rows[] = {
        {home.root() + "notes.jpg", host(), "could not be read as a picture"},
        {home.root() + "gone.jpg", host(), "no such file"},
        {bmp, withBrokenRegistry, "registry unavailable"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reason);
        ScopedHost services(row.services);
        // Each message must name the path and then the reason after a fixed prefix, ending in a
        // single newline.
        testing::internal::CaptureStderr();
        ApplyWallpaper({row.path, 0});
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "zebrine: wallpaper not set: " + row.path + ": " + row.reason + "\n");
    }
    // All three fail before a desktop is asked, so no call is recorded.
    EXPECT_TRUE(desktop.calls.empty());
}

} // namespace
