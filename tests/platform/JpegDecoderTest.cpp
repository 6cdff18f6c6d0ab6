#include "platform/picture/JpegDecoder.h"

#include "fakes/Fakes.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace zeb;
using namespace zeb::test;

namespace {

bool AnySize(int, int) {
    return true;
}

// Colour bands and a diagonal, so a wrong channel order, row order or scale shows.
QImage Pattern(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, w / 3, h, QColor(200, 30, 40));
    p.fillRect(w / 3, 0, w / 3, h, QColor(20, 180, 60));
    p.fillRect(2 * w / 3, 0, w - 2 * w / 3, h / 2, QColor(30, 40, 220));
    p.setPen(Qt::black);
    p.drawLine(0, 0, w - 1, h - 1);
    return image;
}

int Difference(QRgb p, QRgb q) {
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                     std::abs(qBlue(p) - qBlue(q))});
}

// What the toolkit's own loader makes of the same file, as 32-bit pixels.
QImage ToolkitRead(const std::string& path) {
    return QImageReader(QString::fromStdString(path)).read().convertToFormat(QImage::Format_RGB32);
}

TEST(JpegDecoder, DecodesLikeTheToolkitStraightInto32BitRows) {
    TempHome home;
    const std::string colour = home.root() + "colour.jpg";
    const std::string grey = home.root() + "grey.jpeg";
    ASSERT_TRUE(Pattern(161, 97).save(QString::fromStdString(colour), "JPEG", 90));
    ASSERT_TRUE(Pattern(161, 97)
                    .convertToFormat(QImage::Format_Grayscale8)
                    .save(QString::fromStdString(grey), "JPEG"));

    struct Case {
        std::string path;
        int fitWidth, fitHeight;
        QSize expected;
    };
    for (const Case& c : {Case{colour, 0, 0, {161, 97}}, Case{grey, 0, 0, {161, 97}},
                          // 3/8 of the size is the least that still covers 60 x 30.
                          Case{colour, 60, 30, {61, 37}}, Case{colour, 400, 300, {161, 97}}}) {
        SCOPED_TRACE(c.path + " fit " + std::to_string(c.fitWidth));
        QImage decoded;
        ASSERT_EQ(JpegDecoder::decode(c.path, c.fitWidth, c.fitHeight, AnySize, decoded),
                  PictureResult::Decoded);
        EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
        EXPECT_EQ(decoded.size(), c.expected);
        if (c.fitWidth == 0) {
            EXPECT_EQ(decoded, ToolkitRead(c.path));
        } else {
            // The toolkit reaches a reduced size by another route (a coarser scale,
            // then smoothing), so only the bands are compared, away from edges.
            const int w = decoded.width(), h = decoded.height();
            EXPECT_LE(Difference(decoded.pixel(w / 6, h * 3 / 4), qRgb(200, 30, 40)), 24);
            EXPECT_LE(Difference(decoded.pixel(w / 2, h * 3 / 4), qRgb(20, 180, 60)), 24);
            EXPECT_LE(Difference(decoded.pixel(w * 5 / 6, h / 4), qRgb(30, 40, 220)), 24);
            EXPECT_LE(Difference(decoded.pixel(w * 5 / 6, h * 3 / 4), qRgb(255, 255, 255)), 24);
        }
    }
}

TEST(JpegDecoder, LeavesOtherFilesAndRefusesBrokenOnes) {
    TempHome home;
    const std::string png = home.root() + "really-a-png.jpg";
    ASSERT_TRUE(Pattern(10, 10).save(QString::fromStdString(png), "PNG"));
    const std::string garbage = home.root() + "garbage.jpg";
    WriteBytes(garbage, std::string("\xff\xd8\xff\xe0", 4) + std::string(200, '\x42'));
    const std::string big = home.root() + "big.jpg";
    ASSERT_TRUE(Pattern(50, 40).save(QString::fromStdString(big), "JPEG"));

    // Cut short, the missing rows would come out grey: refused, as a cut bitmap is.
    const std::string cut = home.root() + "cut.jpg";
    const std::string whole = ReadBytes(big);
    WriteBytes(cut, whole.substr(0, whole.size() * 2 / 3));

    QImage out;
    EXPECT_EQ(JpegDecoder::decode(cut, 0, 0, AnySize, out), PictureResult::Broken);
    EXPECT_EQ(JpegDecoder::decode(png, 0, 0, AnySize, out), PictureResult::NotMine);
    EXPECT_EQ(JpegDecoder::decode(home.root() + "missing.jpg", 0, 0, AnySize, out),
              PictureResult::NotMine);
    EXPECT_EQ(JpegDecoder::decode(garbage, 0, 0, AnySize, out), PictureResult::Broken);
    // The size check runs on the header, before any pixel memory is taken.
    const auto tiny = [](int w, int h) { return w * h <= 100; };
    EXPECT_EQ(JpegDecoder::decode(big, 0, 0, tiny, out), PictureResult::Broken);
    EXPECT_TRUE(out.isNull());
}

} // namespace
