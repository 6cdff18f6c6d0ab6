#include "platform/picture/PngDecoder.h"

#include "fakes/Fakes.h"

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

using namespace zeb;
using namespace zeb::test;

namespace {

const QRgb Background = qRgb(10, 200, 30);

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File Open(const std::string& path) {
    return File(std::fopen(path.c_str(), "rb"), &std::fclose);
}

// What the toolkit's reader and the surface made of a PNG before this decoder.
QImage ToolkitRead(const std::string& path) {
    const QImage read(QString::fromStdString(path));
    QImage shown(read.size(), QImage::Format_RGB32);
    shown.fill(Background);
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

TEST(PngDecoder, ReadsEveryKindLikeTheToolkitWholeAndRowByRow) {
    for (const char* kind : {"rgb8", "rgba8", "palette", "grey8", "rgba16", "adam7"}) {
        const std::string path = DataFile(std::string("png/") + kind + "-100x70.png");
        SCOPED_TRACE(path);
        const QImage expected = ToolkitRead(path);
        File file = Open(path);
        ASSERT_TRUE(file);

        QSize size;
        bool streamable = false;
        ASSERT_EQ(PngDecoder::readSize(file.get(), size, streamable), PictureResult::Decoded);
        EXPECT_EQ(size, QSize(100, 70));
        const bool interlaced = std::string(kind) == "adam7";
        EXPECT_EQ(streamable, !interlaced);

        QImage whole;
        ASSERT_EQ(PngDecoder::decode(file.get(), Background, whole), PictureResult::Decoded);
        EXPECT_EQ(whole.format(), QImage::Format_RGB32);
        EXPECT_EQ(whole, expected);

        Rows rows;
        if (interlaced) {
            EXPECT_EQ(PngDecoder::stream(file.get(), Background, rows), PictureResult::NotMine);
            continue;
        }
        ASSERT_EQ(PngDecoder::stream(file.get(), Background, rows), PictureResult::Decoded);
        EXPECT_EQ(rows.next, 70);
        EXPECT_EQ(rows.image, expected);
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
    const Case cases[] = {
        {"cut in its pixels", png.substr(0, png.size() / 2), PictureResult::NotMine,
         PictureResult::Broken},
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
        EXPECT_EQ(PngDecoder::decode(file.get(), Background, whole), c.whole);
        Rows rows;
        EXPECT_EQ(PngDecoder::stream(file.get(), Background, rows), c.stream);
        // Left at its start for the next loader.
        EXPECT_EQ(std::ftell(file.get()), 0);
    }
}

} // namespace
