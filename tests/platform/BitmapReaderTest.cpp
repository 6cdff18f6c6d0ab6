#include "platform/picture/BitmapReader.h"

#include "fakes/Fakes.h"

#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>

namespace zeb {
namespace {

void Put16(std::string& s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v & 0xff);
    s[at + 1] = static_cast<char>((v >> 8) & 0xff);
}
void Put32(std::string& s, size_t at, uint32_t v) {
    Put16(s, at, v & 0xffff);
    Put16(s, at + 2, v >> 16);
}

// A bitmap written byte by byte: header of `headerSize` (40 or 12), optional
// masks after it, then rows of `bpp` bits taken from `pixel(x, y)` (file order).
std::string MakeBitmap(int w, int h, int bpp, uint32_t compression, bool topDown,
                       const std::vector<uint32_t>& masks, uint32_t (*pixel)(int, int),
                       int headerSize = 40) {
    const size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    const size_t off = 14 + headerSize + masks.size() * 4;
    std::string s(off + stride * h, '\0');
    s[0] = 'B', s[1] = 'M';
    Put32(s, 2, static_cast<uint32_t>(s.size()));
    Put32(s, 10, static_cast<uint32_t>(off));
    Put32(s, 14, headerSize);
    if (headerSize == 12) {
        Put16(s, 18, w), Put16(s, 20, h), Put16(s, 22, 1), Put16(s, 24, bpp);
    } else {
        Put32(s, 18, w), Put32(s, 22, topDown ? -h : h), Put16(s, 26, 1), Put16(s, 28, bpp);
        Put32(s, 30, compression);
    }
    for (size_t i = 0; i < masks.size(); ++i)
        Put32(s, 14 + headerSize + 4 * i, masks[i]);
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            uint32_t v = pixel(x, row);
            size_t at = off + stride * row + static_cast<size_t>(x) * bpp / 8;
            for (int b = 0; b < bpp / 8; ++b)
                s[at + b] = static_cast<char>((v >> (8 * b)) & 0xff);
        }
    }
    return s;
}

uint32_t Gradient24(int x, int y) {
    return static_cast<uint32_t>(x * 40) << 16 | (y * 50) << 8 | 0x80;
}
uint32_t Gradient565(int x, int y) {
    return static_cast<uint32_t>(x * 4) << 11 | (y * 9) << 5 | 31;
}
uint32_t GradientBgrx(int x, int y) {
    return static_cast<uint32_t>(x * 40) << 8 | (y * 50) << 16 | 0x7f000000u;
}

// The toolkit's own reader decodes the same file independently.
// A tolerance covers the low bits: we widen 5- and 6-bit channels so that full
// intensity stays 255, the toolkit only shifts them.
void ExpectSameAsToolkit(const std::string& path, int tolerance = 0) {
    DecodedPicture ours;
    ASSERT_EQ(BitmapReader::readBitmap(path, ours), PictureResult::Decoded) << path;
    QImage theirs(QString::fromStdString(path));
    ASSERT_FALSE(theirs.isNull()) << path;
    theirs = theirs.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(ours.width, theirs.width());
    ASSERT_EQ(ours.height, theirs.height());
    for (int y = 0; y < ours.height; ++y)
        for (int x = 0; x < ours.width; ++x) {
            const uint32_t a = ours.pixels[static_cast<size_t>(y) * ours.width + x];
            const uint32_t b = theirs.pixel(x, y) & 0xffffff;
            for (int shift : {0, 8, 16})
                ASSERT_LE(std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)), tolerance)
                    << path << " at " << x << "," << y << std::hex << ": " << a << " vs " << b;
        }
}

TEST(BitmapReaderTest, DecodesTheCommonLayoutsLikeTheToolkit) {
    test::TempHome home;
    const std::string dir = home.root();

    // What the applier writes, with an odd width so rows carry padding.
    QImage rgb(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            rgb.setPixel(x, y, Gradient24(x, y));
    ASSERT_TRUE(rgb.save(QString::fromStdString(dir + "rgb24.bmp"), "BMP"));
    QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8);
    ASSERT_TRUE(indexed.save(QString::fromStdString(dir + "pal8.bmp"), "BMP"));
    QImage mono = rgb.convertToFormat(QImage::Format_Mono);
    ASSERT_TRUE(mono.save(QString::fromStdString(dir + "mono.bmp"), "BMP"));

    test::WriteBytes(dir + "topdown24.bmp", MakeBitmap(5, 3, 24, 0, true, {}, Gradient24));
    test::WriteBytes(dir + "core24.bmp", MakeBitmap(5, 3, 24, 0, false, {}, Gradient24, 12));
    test::WriteBytes(dir + "rgb565.bmp",
                     MakeBitmap(6, 4, 16, 3, false, {0xf800, 0x07e0, 0x001f}, Gradient565));
    test::WriteBytes(dir + "bgrx32.bmp",
                     MakeBitmap(3, 3, 32, 3, false, {0xff00, 0xff0000, 0xff000000u}, GradientBgrx));

    for (const char* name :
         {"rgb24.bmp", "pal8.bmp", "mono.bmp", "topdown24.bmp", "core24.bmp", "bgrx32.bmp"})
        ExpectSameAsToolkit(dir + name);
    ExpectSameAsToolkit(dir + "rgb565.bmp", 7);
    DecodedPicture white;
    test::WriteBytes(dir + "white565.bmp", MakeBitmap(1, 1, 16, 3, false, {0xf800, 0x07e0, 0x001f},
                                                      [](int, int) { return 0xffffu; }));
    ASSERT_EQ(BitmapReader::readBitmap(dir + "white565.bmp", white), PictureResult::Decoded);
    EXPECT_EQ(white.pixels[0], 0xffffffu);
}

TEST(BitmapReaderTest, RefusesBrokenHeadersWithoutTrustingTheirSizes) {
    test::TempHome home;
    const std::string good = MakeBitmap(5, 3, 24, 0, false, {}, Gradient24);
    std::string huge = good;
    Put32(huge, 18, 100000), Put32(huge, 22, 100000);
    std::string zeroWidth = good;
    Put32(zeroWidth, 18, 0);
    std::string badOffset = good;
    Put32(badOffset, 10, 0xfffffff0u);
    std::string badDepth = good;
    Put16(badDepth, 28, 7);
    struct Row {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"cut", good.substr(0, good.size() - 1)},
        {"huge", huge},
        {"zero-width", zeroWidth},
        {"bad-offset", badOffset},
        {"bad-depth", badDepth},
        {"header-only", good.substr(0, 20)},
        {"not-bmp", "GIF89a...."},
    };
    for (const Row& row : rows) {
        const std::string path = home.root() + row.name;
        test::WriteBytes(path, row.bytes);
        DecodedPicture picture;
        EXPECT_NE(BitmapReader::readBitmap(path, picture), PictureResult::Decoded) << row.name;
        // Not even the toolkit's loader gets to show half a picture.
        EXPECT_FALSE(BitmapReader::read(path, picture)) << row.name;
    }
    DecodedPicture picture;
    EXPECT_FALSE(BitmapReader::read(home.root() + "missing.bmp", picture));
}

// A run-length coded bitmap (compression 1: 8 bits, 2: 4 bits) of the given
// data, with a palette of four colours: black, red, green, blue.
std::string RunLengthBitmap(int w, int h, int bpp, uint32_t compression, const std::string& data,
                            bool topDown = false) {
    const std::string palette("\0\0\0\0\0\0\xff\0\0\xff\0\0\xff\0\0\0", 16);
    const size_t off = 14 + 40 + palette.size();
    std::string s(off, '\0');
    s[0] = 'B', s[1] = 'M';
    Put32(s, 2, static_cast<uint32_t>(off + data.size()));
    Put32(s, 10, static_cast<uint32_t>(off));
    Put32(s, 14, 40);
    Put32(s, 18, w), Put32(s, 22, topDown ? -h : h), Put16(s, 26, 1), Put16(s, 28, bpp);
    Put32(s, 30, compression);
    Put32(s, 34, static_cast<uint32_t>(data.size()));
    Put32(s, 46, 4);
    s.replace(54, palette.size(), palette);
    return s + data;
}

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

constexpr uint32_t K = 0x000000, R = 0xff0000, G = 0x00ff00, B = 0x0000ff;

// Runs, literal pixels, moves and ends of rows, as Windows writes them; what
// the data skips is the palette's first colour. The toolkit's reader agrees
// on what the data sets.
TEST(BitmapReaderTest, DecodesRunLengthBitmaps) {
    test::TempHome home;
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<uint32_t> shown; // top row first
    } rows[] = {
        {"rle8",
         // Bottom row: two red, then blue, green, red literally (and a byte of
         // padding); end of row; two blue; a move right one and up one; a green.
         RunLengthBitmap(5, 3, 8, 1,
                         Bytes({2, 1, 0, 3, 3, 2, 1, 0, 0, 0, 2, 3, 0, 2, 1, 1, 1, 2, 0, 1})),
         {K, K, K, G, K, B, B, K, K, K, R, R, B, G, R}},
        {"rle4",
         // Bottom row: five pixels alternating red and green, then blue, red,
         // green literally (two bytes and padding); top row: a move right four.
         RunLengthBitmap(8, 2, 4, 2,
                         Bytes({5, 0x12, 0, 3, 0x31, 0x20, 0, 0, 0, 2, 4, 0, 1, 0x33, 0, 1})),
         {K, K, K, K, B, K, K, K, R, G, R, G, R, B, R, G}},
        // The end of the picture left out after the last row's end.
        {"rle8 with no end",
         RunLengthBitmap(2, 2, 8, 1, Bytes({2, 1, 0, 0, 2, 3, 0, 0})),
         {B, B, R, R}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = home.root() + row.name + ".bmp";
        test::WriteBytes(path, row.bytes);
        DecodedPicture ours;
        ASSERT_EQ(BitmapReader::readBitmap(path, ours), PictureResult::Decoded);
        ASSERT_EQ(size_t(ours.width) * ours.height, row.shown.size());
        EXPECT_EQ(std::vector<uint32_t>(ours.pixels.get(), ours.pixels.get() + row.shown.size()),
                  row.shown);
        // The toolkit leaves what the data skips as it happens to be.
        const QImage theirs =
            QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(theirs.width(), ours.width);
        for (size_t i = 0; i < row.shown.size(); ++i)
            if (row.shown[i] != K)
                EXPECT_EQ(theirs.pixel(int(i % ours.width), int(i / ours.width)) & 0xffffff,
                          row.shown[i])
                    << i;
    }
}

// The bad run-length files of the conformance suites, made here: each would
// write outside the picture or ends inside a command. Refused whole, by the
// toolkit's reader too, so the wallpaper stays as it was.
TEST(BitmapReaderTest, RefusesRunLengthDataThatLeavesThePicture) {
    test::TempHome home;
    struct Row {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"run past the end of its row", RunLengthBitmap(4, 2, 8, 1, Bytes({5, 1, 0, 1}))},
        {"run past the end after a move",
         RunLengthBitmap(4, 2, 8, 1, Bytes({0, 2, 3, 0, 2, 1, 0, 1}))},
        {"literal run past the end of its row",
         RunLengthBitmap(4, 2, 8, 1, Bytes({0, 5, 1, 1, 1, 1, 1, 0, 0, 1}))},
        {"rle4 run past the end of its row", RunLengthBitmap(3, 1, 4, 2, Bytes({4, 0x11, 0, 1}))},
        {"rle4 literal run past the end of its row",
         RunLengthBitmap(3, 1, 4, 2, Bytes({0, 4, 0x12, 0x12, 0, 1}))},
        {"run past the top row",
         RunLengthBitmap(2, 2, 8, 1, Bytes({2, 1, 0, 0, 2, 1, 0, 0, 2, 1, 0, 1}))},
        {"move past the right edge", RunLengthBitmap(4, 2, 8, 1, Bytes({0, 2, 5, 0, 0, 1}))},
        {"move past the top row", RunLengthBitmap(4, 2, 8, 1, Bytes({0, 2, 0, 2, 0, 1}))},
        {"literal pixels the file cuts short", RunLengthBitmap(8, 2, 8, 1, Bytes({0, 6, 1, 1, 1}))},
        {"move the file cuts short", RunLengthBitmap(8, 2, 8, 1, Bytes({0, 2, 1}))},
        {"data that stops short of the last row", RunLengthBitmap(2, 3, 8, 1, Bytes({2, 1, 0, 0}))},
        {"top-down", RunLengthBitmap(2, 2, 8, 1, Bytes({2, 1, 0, 0, 2, 1, 0, 1}), true)},
        {"rle8 of 4-bit pixels", RunLengthBitmap(2, 2, 4, 1, Bytes({2, 1, 0, 0, 2, 1, 0, 1}))},
        // A few bytes of moves claiming a picture far bigger than the file.
        {"moves over a huge picture", RunLengthBitmap(16000, 16000, 8, 1, Bytes({0, 1}))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = home.root() + "bad.bmp";
        test::WriteBytes(path, row.bytes);
        DecodedPicture picture;
        EXPECT_EQ(BitmapReader::readBitmap(path, picture), PictureResult::Broken);
        EXPECT_FALSE(BitmapReader::read(path, picture));
    }
}

} // namespace
} // namespace zeb
