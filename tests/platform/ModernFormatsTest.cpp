#include "core/Model.h"
#include "engine/FolderScan.h"
#include "engine/WallpaperApplier.h"
#include "fakes/ChildProcess.h"
#include "fakes/Fakes.h"
#include "fakes/PictureChecks.h"
#include "fakes/WallpaperPipeline.h"
#include "platform/RegistryFile.h"
#include "platform/picture/PictureLoader.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace zeb;
using namespace zeb::test;

namespace {

const QRgb Background = qRgb(10, 200, 30);

// Four quadrants of their own colour: big flat blocks that lossy coding keeps.
QImage Quadrants(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, QColor(220, 30, 30));
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(30, 30, 220));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(240, 240, 40));
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(40, 40, 40));
    return image;
}

// Each format made by its own encoder from a PNG, as a user's files are.
struct Encoder {
    const char* ext;
    std::vector<std::string> (*command)(const std::string& png, const std::string& out);
};
const Encoder Encoders[] = {
    {"webp",
     [](const std::string& in, const std::string& out) -> std::vector<std::string> {
         return {"cwebp", "-quiet", "-q", "90", in, "-o", out};
     }},
    {"avif",
     [](const std::string& in, const std::string& out) -> std::vector<std::string> {
         return {"avifenc", "-s", "10", in, out};
     }},
    {"heic",
     [](const std::string& in, const std::string& out) -> std::vector<std::string> {
         return {"heif-enc", "-q", "90", in, "-o", out};
     }},
    {"jxl",
     [](const std::string& in, const std::string& out) -> std::vector<std::string> {
         return {"cjxl", "-d", "1", in, out};
     }},
};

class ModernFormatsTest : public ::testing::Test {
  protected:
    std::string encode(const Encoder& e, const QImage& image, const std::string& name) {
        const std::string png = home.root() + name + ".png";
        EXPECT_TRUE(image.save(QString::fromStdString(png), "PNG"));
        const std::string out = home.root() + name + "." + e.ext;
        EXPECT_TRUE(RunProgram(e.command(png, out), nullptr, std::chrono::seconds(60)))
            << e.ext << " encoder failed";
        return out;
    }
    static bool Load(const std::string& path, LoadedPicture& loaded, QSize fit = QSize()) {
        return LoadPicture(path, fit.width(), fit.height(), Background, QSize(), loaded);
    }

    TempHome home;
};

TEST_F(ModernFormatsTest, EachShowsItsPixelsWithAlphaOverTheBackground) {
    QImage alpha(40, 30, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    QPainter(&alpha).fillRect(0, 0, 20, 30, QColor(220, 30, 30));
    for (const Encoder& e : Encoders) {
        SCOPED_TRACE(e.ext);
        LoadedPicture loaded;
        ASSERT_TRUE(Load(encode(e, Quadrants(64, 48), "quadrants"), loaded));
        const QImage& p = loaded.pixels;
        ASSERT_EQ(p.size(), QSize(64, 48));
        EXPECT_EQ(p.format(), QImage::Format_RGB32);
        for (const auto& [at, colour] : {std::pair{QPoint(10, 10), qRgb(220, 30, 30)},
                                         {QPoint(53, 10), qRgb(30, 30, 220)},
                                         {QPoint(10, 37), qRgb(240, 240, 40)},
                                         {QPoint(53, 37), qRgb(40, 40, 40)}})
            EXPECT_TRUE(Near(p.pixel(at), colour, 24))
                << at.x() << "," << at.y() << " " << std::hex << p.pixel(at);

        ASSERT_TRUE(Load(encode(e, alpha, "alpha"), loaded));
        EXPECT_TRUE(Near(loaded.pixels.pixel(5, 15), qRgb(220, 30, 30), 24))
            << std::hex << loaded.pixels.pixel(5, 15);
        EXPECT_TRUE(Near(loaded.pixels.pixel(35, 15), Background, 24))
            << std::hex << loaded.pixels.pixel(35, 15);
        EXPECT_EQ(qAlpha(loaded.pixels.pixel(35, 15)), 255);
    }
}

// A file cut short, or with its picture data overwritten, is no wallpaper.
TEST_F(ModernFormatsTest, ADamagedFileIsRefused) {
    for (const Encoder& e : Encoders) {
        SCOPED_TRACE(e.ext);
        const std::string path = encode(e, Quadrants(160, 120), "whole");
        const std::string bytes = ReadBytes(path);
        const std::string cut = home.root() + "cut." + e.ext;
        WriteBytes(cut, bytes.substr(0, bytes.size() * 2 / 3));
        LoadedPicture loaded;
        EXPECT_FALSE(Load(cut, loaded));
        // Only a name: text where the picture should be.
        const std::string impostor = home.root() + "impostor." + e.ext;
        WriteBytes(impostor, "not a picture at all\n");
        EXPECT_FALSE(Load(impostor, loaded));
    }
}

TEST_F(ModernFormatsTest, AnAnimationShowsItsFirstFrame) {
    QImage red(16, 12, QImage::Format_RGB32), blue(16, 12, QImage::Format_RGB32);
    red.fill(QColor(220, 30, 30));
    blue.fill(QColor(30, 30, 220));
    ASSERT_TRUE(red.save(QString::fromStdString(home.root() + "red.png")));
    ASSERT_TRUE(blue.save(QString::fromStdString(home.root() + "blue.png")));
    const std::string webp = home.root() + "two.webp";
    ASSERT_TRUE(RunProgram({"img2webp", "-loop", "0", home.root() + "red.png", "-d", "100",
                            home.root() + "blue.png", "-o", webp}));
    // cjxl makes an animation of a GIF's frames.
    const std::string gif = home.root() + "two.gif";
    ASSERT_TRUE(RunProgram({"convert-im6.q16", "-delay", "10", home.root() + "red.png",
                            home.root() + "blue.png", gif}) ||
                RunProgram({"magick", "-delay", "10", home.root() + "red.png",
                            home.root() + "blue.png", gif}));
    const std::string jxl = home.root() + "two.jxl";
    ASSERT_TRUE(RunProgram({"cjxl", gif, jxl}));
    for (const std::string& path : {webp, jxl}) {
        SCOPED_TRACE(path);
        LoadedPicture loaded;
        ASSERT_TRUE(Load(path, loaded));
        ASSERT_EQ(loaded.pixels.size(), QSize(16, 12));
        EXPECT_TRUE(Near(loaded.pixels.pixel(8, 6), qRgb(220, 30, 30), 24))
            << std::hex << loaded.pixels.pixel(8, 6);
    }
}

// As libjpeg does with a JPEG: a picture to be shrunk to the screen anyway is
// decoded (WebP) or shrunk as it is read at about the screen's size, never
// smaller than it.
TEST_F(ModernFormatsTest, APictureToBeShrunkComesAtAboutTheFitSize) {
    for (const Encoder& e : Encoders) {
        SCOPED_TRACE(e.ext);
        const std::string path = encode(e, Quadrants(400, 300), "large");
        LoadedPicture loaded;
        ASSERT_TRUE(Load(path, loaded, QSize(100, 60)));
        EXPECT_EQ(loaded.pixels.size(), QSize(100, 75));
        EXPECT_TRUE(Near(loaded.pixels.pixel(90, 10), qRgb(30, 30, 220), 24));
        EXPECT_TRUE(Near(loaded.pixels.pixel(10, 70), qRgb(240, 240, 40), 24));
        ASSERT_TRUE(Load(path, loaded, QSize(500, 60)));
        EXPECT_EQ(loaded.pixels.size(), QSize(400, 300));
    }
}

// A JPEG as a phone writes it: the picture as the sensor saw it, and an Exif
// orientation (6: to be turned a quarter clockwise) that says how to show it.
std::string JpegWithOrientation(const QImage& image, int orientation) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPEG", 95));
    // Exif: a little-endian TIFF header and one entry, the orientation (0x0112, a short).
    std::string tiff("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 18);
    tiff += char(orientation);
    tiff += std::string(7, '\0');
    const std::string exif = std::string("Exif\0\0", 6) + tiff;
    const std::size_t length = exif.size() + 2;
    const std::string app1 =
        std::string("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + exif;
    return jpeg.left(2).toStdString() + app1 + jpeg.mid(2).toStdString();
}

// An AVIF is shown cropped, turned and mirrored as its file says, the same
// as libheif (the reader of HEIC here) shows it. Lossless files of a picture
// whose every pixel tells where it was catch a pixel's shift; the JPEGs are
// the photos users have.
TEST_F(ModernFormatsTest, AnAvifIsCroppedTurnedAndMirroredAsLibheifShowsIt) {
    QImage where(48, 24, QImage::Format_RGB32);
    for (int y = 0; y < where.height(); ++y)
        for (int x = 0; x < where.width(); ++x)
            where.setPixel(x, y, qRgb(x * 5, y * 10, 255 - x * 2 - y * 3));
    const std::string png = home.root() + "where.png";
    ASSERT_TRUE(where.save(QString::fromStdString(png), "PNG"));
    const auto photo = [&](int orientation) {
        const std::string path = home.root() + "photo" + std::to_string(orientation) + ".jpg";
        WriteBytes(path, JpegWithOrientation(Quadrants(64, 32), orientation));
        return path;
    };
    struct Case {
        const char* name;
        std::string source;
        std::vector<std::string> options;
        QSize shown;
        int tolerance;
        // Pixels this near the middle lines, where the quadrants meet, are left
        // out: there the two decoders fill in the halved colour differently.
        int margin = 0;
    };
    const std::vector<Case> cases = {
        {"irot 1", png, {"-l", "--irot", "1"}, {24, 48}, 2},
        {"irot 2", png, {"-l", "--irot", "2"}, {48, 24}, 2},
        {"irot 3", png, {"-l", "--irot", "3"}, {24, 48}, 2},
        {"imir 0", png, {"-l", "--imir", "0"}, {48, 24}, 2},
        {"imir 1", png, {"-l", "--imir", "1"}, {48, 24}, 2},
        {"irot 1, then imir 0", png, {"-l", "--irot", "1", "--imir", "0"}, {24, 48}, 2},
        {"clap", png, {"-l", "--clap", "30,1,14,1,-4,1,2,1"}, {30, 14}, 2},
        {"clap, then irot 3 and imir 1",
         png,
         {"-l", "--clap", "30,1,14,1,-4,1,2,1", "--irot", "3", "--imir", "1"},
         {14, 30},
         2},
        {"jpeg of orientation 6", photo(6), {}, {32, 64}, 24, 3},
        {"jpeg of orientation 5", photo(5), {}, {32, 64}, 24, 3},
        {"jpeg of orientation 3", photo(3), {}, {64, 32}, 24, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string avif = home.root() + "turned.avif";
        const std::string reference = home.root() + "reference.png";
        std::vector<std::string> encode = {"avifenc", "-s", "10"};
        encode.insert(encode.end(), c.options.begin(), c.options.end());
        encode.insert(encode.end(), {c.source, avif});
        ASSERT_TRUE(RunProgram(encode, nullptr, std::chrono::seconds(60)));
        ASSERT_TRUE(RunProgram({"heif-convert", "--quiet", avif, reference}, nullptr,
                               std::chrono::seconds(60)));
        const QImage expected = QImage(QString::fromStdString(reference));
        ASSERT_EQ(expected.size(), c.shown);
        LoadedPicture loaded;
        ASSERT_TRUE(Load(avif, loaded));
        ASSERT_EQ(loaded.pixels.size(), c.shown);
        int wrong = 0;
        for (int y = 0; y < c.shown.height(); ++y)
            for (int x = 0; x < c.shown.width(); ++x)
                if (std::abs(x * 2 + 1 - c.shown.width()) > c.margin * 2 &&
                    std::abs(y * 2 + 1 - c.shown.height()) > c.margin * 2)
                    wrong += !Near(loaded.pixels.pixel(x, y), expected.pixel(x, y), c.tolerance);
        EXPECT_EQ(wrong, 0);
    }

    // Shrunk to the screen before it is turned, by a factor that still covers
    // the screen once turned.
    const std::string big = home.root() + "big.avif";
    const std::string bigPng = home.root() + "big.png";
    ASSERT_TRUE(Quadrants(400, 200).save(QString::fromStdString(bigPng), "PNG"));
    ASSERT_TRUE(RunProgram({"avifenc", "-s", "10", "--irot", "1", bigPng, big}, nullptr,
                           std::chrono::seconds(60)));
    LoadedPicture loaded;
    ASSERT_TRUE(Load(big, loaded, QSize(100, 190)));
    ASSERT_EQ(loaded.pixels.size(), QSize(100, 200));
    // The top left quadrant, red, is at the bottom left once turned anticlockwise.
    EXPECT_TRUE(Near(loaded.pixels.pixel(20, 180), qRgb(220, 30, 30), 24))
        << std::hex << loaded.pixels.pixel(20, 180);
}

// cjxl keeps a phone JPEG's orientation in the JPEG XL it makes; the picture
// is shown upright, as djxl writes it out.
TEST_F(ModernFormatsTest, AJxlOfAPhonesJpegIsShownUpright) {
    const std::string jpeg = home.root() + "phone.jpg";
    WriteBytes(jpeg, JpegWithOrientation(Quadrants(64, 32), 6));
    const std::string jxl = home.root() + "phone.jxl";
    const std::string reference = home.root() + "reference.png";
    ASSERT_TRUE(RunProgram({"cjxl", jpeg, jxl}, nullptr, std::chrono::seconds(60)));
    ASSERT_TRUE(RunProgram({"djxl", jxl, reference}, nullptr, std::chrono::seconds(60)));
    const QImage expected(QString::fromStdString(reference));
    ASSERT_EQ(expected.size(), QSize(32, 64));
    for (const QSize fit : {QSize(), QSize(16, 16)}) {
        LoadedPicture loaded;
        ASSERT_TRUE(Load(jxl, loaded, fit));
        const int k = fit.isValid() ? 2 : 1;
        ASSERT_EQ(loaded.pixels.size(), QSize(32 / k, 64 / k));
        // The quadrants' centres.
        for (const QPoint at : {QPoint(8, 16), QPoint(24, 16), QPoint(8, 48), QPoint(24, 48)})
            EXPECT_TRUE(Near(loaded.pixels.pixel(at / k), expected.pixel(at), 24))
                << at.x() << "," << at.y() << std::hex << " " << loaded.pixels.pixel(at / k);
    }
}

// A random folder of today's wallpapers: the old three kinds first, in their
// order, then the others; a file named like a picture that holds none is
// passed over when its turn comes, the wallpaper as it was.
TEST_F(ModernFormatsTest, AFolderOfTodaysPicturesListsAndAppliesInTheFolderRule) {
    TempFolder folder;
    const auto save = [&](const QImage& image, const std::string& name, const char* format) {
        EXPECT_TRUE(image.save(QString::fromStdString(folder.path() + name), format)) << name;
    };
    save(Quadrants(32, 24), "PHOTO.JPEG", "JPEG");
    save(Quadrants(32, 24), "Sea.JPG", "JPEG");
    save(Quadrants(32, 24), "b.bmp", "BMP");
    save(Quadrants(32, 24), "icon.ICO", "ICO");
    save(Quadrants(32, 24), "c.png", "PNG");
    RunProgram({"cwebp", "-quiet", folder.path() + "c.png", "-o", folder.path() + "Dune.WEBP"});
    WriteBytes(folder.path() + "fake.png", "only the name of a picture\n");
    WriteBytes(folder.path() + "notes.txt", "x");

    std::vector<std::string> list;
    ASSERT_EQ(ScanPictureFolder(folder.path(), list), 7);
    const auto named = [&](std::initializer_list<const char*> names) {
        std::set<std::string> paths;
        for (const char* n : names)
            paths.insert(folder.path() + n);
        return paths;
    };
    EXPECT_EQ(list[0], folder.path() + "b.bmp");
    EXPECT_EQ(list[1], folder.path() + "icon.ICO");
    EXPECT_EQ(list[2], folder.path() + "Sea.JPG");
    // Within a kind, the folder's own order.
    EXPECT_EQ(std::set<std::string>(list.begin() + 3, list.begin() + 5),
              named({"c.png", "fake.png"}));
    EXPECT_EQ(list[5], folder.path() + "PHOTO.JPEG");
    EXPECT_EQ(list[6], folder.path() + "Dune.WEBP");

    RegistryFile registry;
    RecordingDesktop desktop{&registry};
    WallpaperPipeline<> pipeline{
        {.desktop = &desktop, .registry = &registry}, Rgb{10, 200, 30}, Rgb{0, 128, 128}};
    pipeline.screen.size = {64, 48};
    std::vector<std::string> shown;
    for (const std::string& path : list) {
        const std::size_t before = desktop.calls.size();
        ApplyWallpaper({path, 1});
        if (desktop.calls.size() > before)
            shown.push_back(path);
    }
    std::vector<std::string> pictures = list;
    std::erase(pictures, folder.path() + "fake.png");
    EXPECT_EQ(shown, pictures);
    model() = Model{};
}

} // namespace
