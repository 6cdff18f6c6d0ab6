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

// The temporary bitmap's pixels go from the surface to the desktop in memory, but
// they stand for the file only while it is still the one that was saved.
TEST(SavedBitmap, KeptPixelsStandForTheFileOnlyWhileItIsUnchanged) {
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
        bool stands;
    };
    const Case cases[] = {
        {"unchanged", [](const std::string&, const std::string&) {}, true},
        {"rewritten in place",
         [](const std::string& p, const std::string&) {
             ASSERT_TRUE(Filled(3, 2, qRgb(0, 250, 0)).save(QString::fromStdString(p), "BMP"));
         },
         false},
        {"replaced by another file of the same size",
         [](const std::string& p, const std::string& o) {
             ASSERT_TRUE(Filled(6, 4, qRgb(0, 0, 250)).save(QString::fromStdString(o), "BMP"));
             ASSERT_EQ(std::rename(o.c_str(), p.c_str()), 0);
         },
         false},
        {"removed", [](const std::string& p, const std::string&) { std::remove(p.c_str()); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeptPixels kept;
        ASSERT_TRUE(surface.saveBitmap(path, &kept));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->size(), QSize(6, 4));
        EXPECT_EQ(kept->whole().pixel(5, 3) & 0xffffff, 0xfa0000u);
        c.change(path, other);
        EXPECT_EQ(kept->describes(path), c.stands);
        EXPECT_FALSE(kept->describes(other));
    }

    // The reader goes by the file alone.
    KeptPixels kept;
    ASSERT_TRUE(surface.saveBitmap(path, &kept));
    ASSERT_TRUE(Filled(3, 2, qRgb(0, 250, 0)).save(QString::fromStdString(path), "BMP"));
    DecodedPicture picture;
    ASSERT_TRUE(BitmapReader::read(path, picture));
    ASSERT_EQ(QSize(picture.width, picture.height), QSize(3, 2));
    EXPECT_EQ(picture.pixels[0], 0x00fa00u);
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
