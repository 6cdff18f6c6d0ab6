#include "platform/picture/PngDecoder.h"

#include "fakes/Fakes.h"
#include "platform/picture/PictureLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace zeb;
using namespace zeb::test;

namespace {

const QRgb Backdrop = qRgb(10, 200, 30);

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File Open(const std::string& path) {
    return File(std::fopen(path.c_str(), "rb"), &std::fclose);
}

// What the toolkit's reader and the surface made of a PNG before this decoder.
QImage ToolkitOverBackdrop(const std::string& path) {
    const QImage read(QString::fromStdString(path));
    QImage shown(read.size(), QImage::Format_RGB32);
    shown.fill(Backdrop);
    QPainter(&shown).drawImage(0, 0, read);
    return shown;
}

// Keeps every streamed row, and checks they come top to bottom, each once.
class Rows : public RowTarget {
  public:
    bool begin(int width, int height) override {
        image = QImage(width, height, QImage::Format_RGB32);
        return true;
    }
    uint8_t* row(int y) override {
        EXPECT_EQ(y, next);
        return image.scanLine(y);
    }
    bool rowDone(int y) override {
        EXPECT_EQ(y, next++);
        return true;
    }
    QImage image;
    int next = 0;
};

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (const unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = crc >> 1 ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PutBe32(std::string& bytes, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = char(v >> (24 - 8 * i));
}

// A valid PNG whose header claims another size, with a checksum that matches.
std::string WithClaimedSize(std::string png, uint32_t width, uint32_t height) {
    PutBe32(png, 16, width);
    PutBe32(png, 20, height);
    PutBe32(png, 29, Crc32(png.substr(12, 17)));
    return png;
}

void AppendBe32(std::string& bytes, uint32_t v) {
    bytes.append(4, '\0');
    PutBe32(bytes, bytes.size() - 4, v);
}

void AppendChunk(std::string& png, const char* type, const std::string& data) {
    AppendBe32(png, uint32_t(data.size()));
    const std::size_t start = png.size();
    png += type;
    png += data;
    AppendBe32(png, Crc32(png.substr(start)));
}

// An 8-bit RGB PNG made here, so that every filter and chunk boundary is chosen:
// row y is filtered with filter y % 5 (or `filter` for every row, when given), and
// the compressed stream is cut into IDAT chunks of `cut` bytes. Its pixels come
// from a fixed sequence that makes the Paeth predictor take each of its choices.
// Level 0 stores the rows uncompressed, where any bit may flip and still inflate.
std::string MakeRgbPng(int width, int height, int cut, QImage& pixels, int filter = -1,
                       int level = -1) {
    pixels = QImage(width, height, QImage::Format_RGB32);
    uint32_t seed = 12345;
    std::vector<uint8_t> previous(std::size_t(width) * 3, 0), current(previous.size());
    std::string raw;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t rgb[3];
            for (uint8_t& c : rgb) {
                seed = seed * 1103515245u + 12345u;
                c = uint8_t(seed >> 24);
            }
            std::memcpy(&current[std::size_t(x) * 3], rgb, 3);
            pixels.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
        }
        const int type = filter >= 0 ? filter : y % 5;
        raw += char(type);
        for (std::size_t i = 0; i < current.size(); ++i) {
            const int a = i >= 3 ? current[i - 3] : 0, b = previous[i],
                      c = i >= 3 ? previous[i - 3] : 0;
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                      pc = std::abs(p - c);
            const int predictor[5] = {0, a, b, (a + b) / 2,
                                      pa <= pb && pa <= pc ? a
                                      : pb <= pc           ? b
                                                           : c};
            // A filter the format lacks is written as its byte over unfiltered data.
            raw += char(uint8_t(current[i] - (type < 5 ? predictor[type] : 0)));
        }
        std::swap(previous, current);
    }
    // qCompress puts the length in front of a zlib stream.
    const QByteArray packed = qCompress(QByteArray::fromStdString(raw), level).mid(4);
    std::string png("\x89PNG\r\n\x1a\n", 8), header;
    AppendBe32(header, uint32_t(width));
    AppendBe32(header, uint32_t(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "tEXt", std::string("Comment\0made here", 17));
    for (qsizetype at = 0; at < packed.size(); at += cut)
        AppendChunk(png, "IDAT", packed.mid(at, cut).toStdString());
    AppendChunk(png, "IEND", "");
    return png;
}

TEST(PngDecoder, ReadsEveryKindLikeTheToolkitWholeAndRowByRow) {
    for (const char* kind : {"rgb8", "rgba8", "palette", "grey8", "rgba16", "adam7"}) {
        const std::string path = DataFile(std::string("png/") + kind + "-100x70.png");
        SCOPED_TRACE(path);
        const QImage expected = ToolkitOverBackdrop(path);
        File file = Open(path);
        ASSERT_TRUE(file);

        QSize size;
        bool streamable = false;
        ASSERT_EQ(PngDecoder::readSize(file.get(), size, streamable), PictureResult::Decoded);
        EXPECT_EQ(size, QSize(100, 70));
        const bool interlaced = std::string(kind) == "adam7";
        EXPECT_EQ(streamable, !interlaced);

        QImage whole;
        ASSERT_EQ(PngDecoder::decode(file.get(), Backdrop, whole), PictureResult::Decoded);
        EXPECT_EQ(whole.format(), QImage::Format_RGB32);
        EXPECT_EQ(whole, expected);

        Rows rows;
        if (interlaced) {
            EXPECT_EQ(PngDecoder::stream(file.get(), Backdrop, rows), PictureResult::NotMine);
            continue;
        }
        ASSERT_EQ(PngDecoder::stream(file.get(), Backdrop, rows), PictureResult::Decoded);
        EXPECT_EQ(rows.next, 70);
        EXPECT_EQ(rows.image, expected);
    }
}

// The common kind, 8-bit RGB, has a path of its own: every filter, compressed data
// cut anywhere across chunks, and rows of one pixel or of a width that is no
// multiple of anything.
TEST(PngDecoder, ReadsEachFilterAcrossChunksOfAnySize) {
    TempHome home;
    const struct {
        int width, height, cut;
    } cases[] = {{97, 23, 1}, {97, 23, 7}, {1, 9, 5}, {2, 5, 100000}, {300, 40, 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " cut " << c.cut);
        QImage expected;
        const std::string path = home.root() + "made.png";
        WriteBytes(path, MakeRgbPng(c.width, c.height, c.cut, expected));
        // The toolkit's reader agrees that the file is what it should be.
        ASSERT_EQ(QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32),
                  expected);
        File file = Open(path);
        QImage whole;
        ASSERT_EQ(PngDecoder::decode(file.get(), Backdrop, whole), PictureResult::Decoded);
        EXPECT_EQ(whole, expected);
        Rows rows;
        ASSERT_EQ(PngDecoder::stream(file.get(), Backdrop, rows), PictureResult::Decoded);
        EXPECT_EQ(rows.image, expected);
        EXPECT_EQ(std::ftell(file.get()), 0);
    }
}

TEST(PngDecoder, LeavesWhatItCannotReadAndRefusesAbsurdSizes) {
    TempHome home;
    const std::string png = ReadBytes(DataFile("png/rgb8-100x70.png"));
    struct Case {
        const char* name;
        std::string bytes;
        PictureResult whole;  // decode: a file libspng gives up on goes to the toolkit
        PictureResult stream; // stream: rows may already be written, so it is over
    };
    QImage grey16(8, 8, QImage::Format_Grayscale16);
    grey16.fill(Qt::gray);
    const std::string grey16Path = home.root() + "grey16.png";
    ASSERT_TRUE(grey16.save(QString::fromStdString(grey16Path), "PNG"));
    QImage made;
    const std::string rgb = MakeRgbPng(60, 40, 500, made);
    const std::size_t firstData = rgb.find("IDAT") + 4;
    std::string badCrc = rgb, badFilter, shortStream = rgb;
    badCrc[firstData + 600] = char(badCrc[firstData + 600] ^ 0x40); // in the second IDAT
    {
        QImage ignored;
        badFilter = MakeRgbPng(60, 40, 500, ignored, 5);
    }
    // Without its last IDAT chunk (and so short of rows), IEND still in place.
    const std::size_t lastIdat = shortStream.rfind("IDAT") - 4;
    shortStream.erase(lastIdat, shortStream.rfind("IEND") - 4 - lastIdat);
    const Case cases[] = {
        {"cut in its pixels", png.substr(0, png.size() / 2), PictureResult::NotMine,
         PictureResult::Broken},
        {"RGB cut in its pixels", rgb.substr(0, rgb.size() / 2), PictureResult::NotMine,
         PictureResult::Broken},
        {"RGB with a damaged chunk", badCrc, PictureResult::NotMine, PictureResult::Broken},
        {"RGB with a filter the format lacks", badFilter, PictureResult::NotMine,
         PictureResult::Broken},
        {"RGB whose data ends short", shortStream, PictureResult::NotMine, PictureResult::Broken},
        {"wider than any side", WithClaimedSize(png, 40000, 10), PictureResult::Broken,
         PictureResult::Broken},
        {"beyond the pixel budget", WithClaimedSize(png, 20000, 20000), PictureResult::Broken,
         PictureResult::Broken},
        {"no PNG", "GIF89a and so on", PictureResult::NotMine, PictureResult::NotMine},
        {"16-bit grey", ReadBytes(grey16Path), PictureResult::NotMine, PictureResult::NotMine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = home.root() + "case.png";
        WriteBytes(path, c.bytes);
        File file = Open(path);
        QImage whole;
        EXPECT_EQ(PngDecoder::decode(file.get(), Backdrop, whole), c.whole);
        Rows rows;
        EXPECT_EQ(PngDecoder::stream(file.get(), Backdrop, rows), c.stream);
        // Left at its start for the next loader.
        EXPECT_EQ(std::ftell(file.get()), 0);
    }
}

// A flipped bit that still inflates is caught only by the CRC of the chunk it is
// in or by the stream's closing checksum. In the last (or only) IDAT no later
// chunk leads the reader past that CRC, so the damage must be refused all the same,
// whole, row by row and by the loader (which hands refused PNGs to the toolkit).
TEST(PngDecoder, RefusesADamagedLastChunk) {
    TempHome home;
    QImage ignored;
    const std::string storedOne = MakeRgbPng(60, 40, 100000, ignored, -1, 0);
    const std::string storedMany = MakeRgbPng(60, 40, 500, ignored, -1, 0);
    const std::string packed = MakeRgbPng(60, 40, 100000, ignored);
    // With alpha, so that libspng reads it rather than the plain RGB path; quality
    // 100 has the toolkit store its rows uncompressed.
    QImage alpha(8, 8, QImage::Format_ARGB32);
    alpha.fill(qRgba(200, 100, 50, 128));
    QByteArray saved;
    QBuffer buffer(&saved);
    ASSERT_TRUE(alpha.save(&buffer, "PNG", 100));
    const std::string storedAlpha = saved.toStdString();
    ASSERT_EQ(storedAlpha.find("IDAT"), storedAlpha.rfind("IDAT"));

    // Skips the zlib header and a stored block's own header to reach a pixel byte.
    const auto firstData = [](const std::string& png) { return png.find("IDAT") + 4 + 2 + 5; };
    const struct {
        const char* name;
        std::string png;
        std::size_t at; // the byte whose low bit flips
    } cases[] = {
        {"stored rows in the only IDAT", storedOne, firstData(storedOne) + 100},
        {"stored rows in the last of several IDATs", storedMany, storedMany.rfind("IDAT") + 4 + 10},
        {"the stream's closing checksum", packed, packed.rfind("IEND") - 9},
        {"with alpha, stored rows in the only IDAT", storedAlpha, firstData(storedAlpha) + 20},
        {"with alpha, the stream's closing checksum", storedAlpha, storedAlpha.rfind("IEND") - 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = home.root() + "case.png";
        std::string damaged = c.png;
        damaged[c.at] = char(damaged[c.at] ^ 0x01);
        for (const bool untouched : {true, false}) {
            const std::string* bytes = untouched ? &c.png : &damaged;
            SCOPED_TRACE(untouched ? "untouched" : "damaged");
            WriteBytes(path, *bytes);
            File file = Open(path);
            QImage decoded;
            EXPECT_EQ(PngDecoder::decode(file.get(), Backdrop, decoded) == PictureResult::Decoded,
                      untouched);
            Rows rows;
            EXPECT_EQ(PngDecoder::stream(file.get(), Backdrop, rows),
                      untouched ? PictureResult::Decoded : PictureResult::Broken);
            LoadedPicture loaded;
            EXPECT_EQ(LoadPicture(path, 0, 0, Backdrop, QSize(), loaded), untouched);
        }
    }
}

} // namespace
