#include "platform/picture/SavedBitmap.h"

#include "fakes/Fakes.h"
#include "platform/picture/BitmapReader.h"
#include "platform/picture/ImageSurface.h"

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

using namespace zeb;
using namespace zeb::test;

namespace {

QImage Filled(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The temporary bitmap goes from the surface to the desktop reader in memory, but
// only while the file on disk is still the one that was saved.
TEST(SavedBitmap, ReaderTakesTheSavedPixelsOnlyWhileTheFileIsUnchanged) {
    TempHome home;
    const std::string path = home.root() + "ZEB_Temp.bmp";
    const std::string other = home.root() + "other.bmp";
    const std::string png = home.root() + "red.png";
    ASSERT_TRUE(Filled(6, 4, qRgb(250, 0, 0)).save(QString::fromStdString(png), "PNG"));
    ImageSurface surface({0, 0, 0}, true);
    ASSERT_TRUE(surface.loadPicture(png));

    struct Case {
        const char* name;
        void (*change)(const std::string& path, const std::string& other);
        QSize size;
        QRgb pixel;
    };
    const Case cases[] = {
        {"unchanged", [](const std::string&, const std::string&) {}, {6, 4}, 0xfa0000},
        {"rewritten in place",
         [](const std::string& p, const std::string&) {
             ASSERT_TRUE(Filled(3, 2, qRgb(0, 250, 0)).save(QString::fromStdString(p), "BMP"));
         },
         {3, 2},
         0x00fa00},
        {"replaced by another file of the same size",
         [](const std::string& p, const std::string& o) {
             ASSERT_TRUE(Filled(6, 4, qRgb(0, 0, 250)).save(QString::fromStdString(o), "BMP"));
             ASSERT_EQ(std::rename(o.c_str(), p.c_str()), 0);
         },
         {6, 4},
         0x0000fa},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(surface.saveBitmap(path));
        c.change(path, other);
        DecodedPicture picture;
        ASSERT_TRUE(BitmapReader::read(path, picture));
        ASSERT_EQ(QSize(picture.width, picture.height), c.size);
        EXPECT_EQ(picture.pixels[0], c.pixel);
        EXPECT_EQ(picture.pixels[std::size_t(c.size.width() * c.size.height() - 1)], c.pixel);
    }

    // Handed out once, and only for the file that was saved.
    ASSERT_TRUE(surface.saveBitmap(path));
    EXPECT_TRUE(SavedBitmap::take(other).isNull());
    ASSERT_TRUE(surface.saveBitmap(path));
    EXPECT_FALSE(SavedBitmap::take(path).isNull());
    EXPECT_TRUE(SavedBitmap::take(path).isNull());
}

// A write killed before its rename leaves its temporary; the next write of the
// temporary bitmap clears it, so a folder never fills with dead copies.
TEST(SavedBitmap, NextSaveClearsWhatAKilledSaveLeftBehind) {
    TempHome home;
    const std::string path = home.root() + "ZEB_Temp.bmp";
    const std::string leftover = path + ".tmp12345-1";
    WriteBytes(leftover, "BM half a bitmap");
    ImageSurface surface({0, 0, 0}, true);
    surface.resize(4, 3);
    ASSERT_TRUE(surface.saveBitmap(path));
    EXPECT_FALSE(std::filesystem::exists(leftover));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home.root()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
}

} // namespace
