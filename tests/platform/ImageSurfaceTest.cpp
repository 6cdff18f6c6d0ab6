/*
 * Tests ImageSurface, which loads pictures and serves as a drawing buffer. It loads by content
 * whatever the file name says, fills transparent areas with its constructor colour, and can shrink
 * JPEGs and PNGs to a fit hint. It also blits with clipping and self-overlap, stretches, mirrors,
 * resizes, clears and saves 32-bit bitmaps. A last test defers decoding of pictures larger than
 * the screen. Each test gets a fresh TempHome, and save writes a QImage there in an explicit
 * format so that names and formats can disagree.
 */
#include "platform/picture/ImageSurface.h"

#include "fakes/Fakes.h"
#include "fakes/PictureChecks.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zeb;
using namespace zeb::test;

namespace {

// Converts an Rgb to an opaque QRgb so colours such as kWindowColour can be compared with pixel().
QRgb ToQRgb(Rgb c) {
    return qRgb(c.r, c.g, c.b);
}

class ImageSurfaceTest : public ::testing::Test {
  protected:
    // The format is passed explicitly, so the extension need not match. A failed write is recorded
    // without stopping the test, and the path is returned either way.
    std::string save(const QImage& image, const std::string& name, const char* format) {
        const std::string path = home.root() + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path), format)) << name;
        return path;
    }
    // A fresh root per test; the file count in the bitmap test depends on it starting empty.
    TempHome home;
};

TEST_F(ImageSurfaceTest, LoadsByContentAndTakesThePictureSize) {
    ImageSurface surface(kWindowColour, true);
    struct Case {
        const char* name;
        const char* format;
    };
    // The names lie about the format: the loader must look at the bytes.
    for (const Case& c : {Case{"bmp.jpg", "BMP"}, Case{"jpeg.bmp", "JPEG"}, Case{"png.ico", "PNG"},
                          Case{"icon.png", "ICO"}}) {
        SCOPED_TRACE(c.name);
        // The checks below expect Halves to give a red left half and a blue right half.
        ASSERT_TRUE(surface.loadPicture(save(Halves(20, 10), c.name, c.format)));
        EXPECT_EQ(surface.width(), 20);
        EXPECT_EQ(surface.height(), 10);
        const QImage shown = surface.image();
        // Every format, ICO and PNG included, comes out as 32-bit RGB with no alpha.
        EXPECT_EQ(shown.format(), QImage::Format_RGB32);
        // The tolerance of 40 absorbs JPEG loss; the lossless formats meet it trivially.
        EXPECT_TRUE(Near(shown.pixel(2, 5), qRgb(255, 0, 0), 40));
        EXPECT_TRUE(Near(shown.pixel(17, 5), qRgb(0, 0, 255), 40));
    }
}

TEST_F(ImageSurfaceTest, TransparentPartsShowTheBackgroundAndGifGivesItsFirstFrame) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter(&icon).fillRect(0, 0, 8, 16, Qt::red);
    ImageSurface surface(kWindowColour, true);
    ASSERT_TRUE(surface.loadPicture(save(icon, "half.ico", "ICO")));
    // Column 12 is in the transparent half, so it must show the constructor colour rather than
    // black.
    EXPECT_EQ(surface.image().pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(surface.image().pixel(12, 2), ToQRgb(kWindowColour));

    // Frame one is red with a transparent right half, frame two all green.
    ASSERT_TRUE(surface.loadPicture(DataFile("two-frames.gif")));
    // 12 is the GIF's width. The red pixel shows that frame one is the one kept, not the green
    // frame two.
    EXPECT_EQ(surface.width(), 12);
    EXPECT_EQ(surface.image().pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(surface.image().pixel(10, 1), ToQRgb(kWindowColour));
}

TEST_F(ImageSurfaceTest, RefusesWhatIsNoPictureOrClaimsAnAbsurdSize) {
    ImageSurface surface(kWindowColour, true);
    // A known 5x5 size lets each failed load be checked for leaving the surface as it was.
    surface.resize(5, 5);
    WriteBytes(home.root() + "text.jpg", "just some words, not a picture\n");
    // A bitmap header claiming 100000 x 100000 pixels, followed by nothing.
    std::string huge(
        "BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\xa0\x86\x01\0\xa0\x86\x01\0\x01\0\x18\0", 30);
    // Padding to 54 bytes completes the header, so only the pixel data is missing.
    huge.resize(54, '\0');
    WriteBytes(home.root() + "huge.bmp", huge);
    const std::string pipe = home.root() + "pipe.png";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Text with an image extension, an absurd header, a missing file, a directory and a FIFO. A
    // load that waited for a writer on the FIFO would hang the test.
    for (const std::string& path : {home.root() + "text.jpg", home.root() + "huge.bmp",
                                    home.root() + "missing.png", home.root(), pipe}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(surface.loadPicture(path));
        EXPECT_EQ(surface.width(), 5);
    }
}

TEST_F(ImageSurfaceTest, FitHintDecodesAJpegAtTheSmallestCoveringScale) {
    const std::string path = save(Halves(640, 480), "big.jpg", "JPEG");
    struct Case {
        int fitW, fitH, w, h;
    };
    // Each size is 640x480 scaled by n/8 for the smallest n whose result covers the hint. For
    // 200x100, n is 3 (240x180), because 2/8 gives only 160 wide. For 81 wide, n is 2, because 1/8
    // gives 80. A hint at or above the picture's size, or 0x0, leaves it at 640x480.
    for (const Case& c :
         {Case{64, 48, 80, 60}, Case{200, 100, 240, 180}, Case{81, 10, 160, 120},
          Case{640, 480, 640, 480}, Case{1920, 1080, 640, 480}, Case{0, 0, 640, 480}}) {
        SCOPED_TRACE(std::to_string(c.fitW) + "x" + std::to_string(c.fitH));
        ImageSurface surface(kWindowColour, true);
        ASSERT_TRUE(surface.loadPicture(path, c.fitW, c.fitH));
        EXPECT_EQ(surface.width(), c.w);
        EXPECT_EQ(surface.height(), c.h);
        EXPECT_TRUE(Near(surface.image().pixel(c.w / 4, c.h / 2), qRgb(255, 0, 0), 40));
        EXPECT_TRUE(Near(surface.image().pixel(c.w * 3 / 4, c.h / 2), qRgb(0, 0, 255), 40));
    }
    // Sides that are no multiple of 8 still give the covering size, rounded up.
    ImageSurface odd(kWindowColour, true);
    // At 2/8, 1001x667 is 250.25 by 166.75, which becomes 251 by 167. At 1/8 it would be only 125
    // wide, short of 200.
    ASSERT_TRUE(odd.loadPicture(save(Halves(1001, 667), "odd.jpg", "JPEG"), 200, 100));
    EXPECT_EQ(odd.width(), 251);
    EXPECT_EQ(odd.height(), 167);

    // Other formats are decoded whole whatever the hint says.
    ImageSurface surface(kWindowColour, true);
    ASSERT_TRUE(surface.loadPicture(save(Halves(640, 480), "big.bmp", "BMP"), 64, 48));
    EXPECT_EQ(surface.width(), 640);

    // A PNG shrinks by the largest whole factor that still covers the hint,
    // averaging each block; an interlaced one is decoded whole.
    for (const Case& c : {Case{64, 48, 64, 48}, Case{200, 100, 214, 160}, Case{330, 10, 640, 480},
                          Case{0, 0, 640, 480}}) {
        SCOPED_TRACE("png " + std::to_string(c.fitW) + "x" + std::to_string(c.fitH));
        ImageSurface png(kWindowColour, true);
        ASSERT_TRUE(png.loadPicture(save(Halves(640, 480), "big.png", "PNG"), c.fitW, c.fitH));
        EXPECT_EQ(png.width(), c.w);
        EXPECT_EQ(png.height(), c.h);
        // Checked exactly, one pixel in from each side and away from the middle column, where a
        // block may mix both halves.
        EXPECT_EQ(png.image().pixel(1, c.h / 2), qRgb(255, 0, 0));
        EXPECT_EQ(png.image().pixel(c.w - 2, c.h / 2), qRgb(0, 0, 255));
    }
    ImageSurface adam7(kWindowColour, true);
    ASSERT_TRUE(adam7.loadPicture(DataFile("png/adam7-100x70.png"), 40, 30));
    // A 40x30 hint would allow halving to 50x35, yet the interlaced picture stays at 100 wide.
    EXPECT_EQ(adam7.width(), 100);

    // Each pixel is the rounded mean of its block, the blocks at the edges cut short:
    // by thirds, and by halves (which has a path of its own) with an odd column and
    // row at the edges.
    const QImage plasma(QString::fromStdString(DataFile("png/rgb8-100x70.png")));
    // Cropping to 99x69 leaves halving with a one-pixel last column and row.
    const std::string oddPng = save(plasma.copy(0, 0, 99, 69), "odd.png", "PNG");
    const struct {
        std::string path;
        int k, fitW, fitH;
    } blocks[] = {{DataFile("png/rgb8-100x70.png"), 3, 30, 20},
                  {DataFile("png/rgb8-100x70.png"), 2, 50, 35},
                  {oddPng, 2, 49, 34}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.path + " by " + std::to_string(b.k));
        const QImage source(QString::fromStdString(b.path));
        // Division rounds up. 100x70 by 3 gives 34x24, whose last column and row each come from
        // one source line. 99x69 by 2 gives 50x35. Each fit hint is chosen so that k is the
        // largest factor that still covers it.
        const int w = (source.width() + b.k - 1) / b.k, h = (source.height() + b.k - 1) / b.k;
        ImageSurface shrunk(kWindowColour, true);
        ASSERT_TRUE(shrunk.loadPicture(b.path, b.fitW, b.fitH));
        ASSERT_EQ(QSize(shrunk.width(), shrunk.height()), QSize(w, h));
        const QImage shown = shrunk.image();
        for (int oy = 0; oy < h; ++oy) {
            for (int ox = 0; ox < w; ++ox) {
                // n counts only the pixels actually in the block, so cut-short edge blocks divide
                // by their real size. Adding n/2 rounds halves up: a sum of 5 over 2 pixels gives
                // 3.
                int sum[3] = {}, n = 0;
                for (int y = b.k * oy; y < std::min(b.k * oy + b.k, source.height()); ++y) {
                    for (int x = b.k * ox; x < std::min(b.k * ox + b.k, source.width()); ++x, ++n) {
                        const QRgb p = source.pixel(x, y);
                        sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p);
                    }
                }
                ASSERT_EQ(shown.pixel(ox, oy),
                          qRgb((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n))
                    << ox << "," << oy;
            }
        }
    }
}

TEST_F(ImageSurfaceTest, BlitsClipToBothSurfacesAndMayOverlapThemselves) {
    ImageSurface picture(kWindowColour, true);
    ASSERT_TRUE(picture.loadPicture(save(Halves(8, 4), "p.bmp", "BMP")));
    ImageSurface buffer(kDesktopColour, false);
    buffer.resize(6, 6);

    // Starts left of and above both surfaces: only the overlap lands.
    buffer.bitBlt(-2, 3, 8, 4, picture, 0, -1);
    QImage b = buffer.image();
    EXPECT_EQ(b.pixel(0, 2), ToQRgb(kDesktopColour));
    EXPECT_EQ(b.pixel(0, 4), qRgb(255, 0, 0)); // picture (2, 0)
    EXPECT_EQ(b.pixel(2, 5), qRgb(0, 0, 255)); // picture (4, 1)
    EXPECT_EQ(b.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(b.pixel(3, 1), ToQRgb(kDesktopColour));

    // Shifting a surface onto itself by one column copies, not smears.
    picture.bitBlt(1, 0, 7, 4, picture, 0, 0);
    const QImage p = picture.image();
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(p.pixel(x, 0), x <= 4 ? qRgb(255, 0, 0) : qRgb(0, 0, 255)) << x;
    picture.bitBlt(0, 0, 8, 3, picture, 0, 1); // and one row up
    EXPECT_EQ(picture.image().pixel(6, 0), qRgb(0, 0, 255));

    // A whole surface onto a surface of its size.
    ImageSurface copy(kDesktopColour, false);
    copy.resize(8, 4);
    copy.bitBlt(0, 0, 8, 4, picture, 0, 0);
    // QImage equality also requires matching size and format, not only matching pixels.
    EXPECT_EQ(copy.image(), picture.image());
}

TEST_F(ImageSurfaceTest, ClearResizeAndStretch) {
    ImageSurface surface(kDesktopColour, false);
    surface.resize(4, 4);
    // Resizing a fresh surface fills it with the constructor colour.
    EXPECT_EQ(surface.image().pixel(3, 3), ToQRgb(kDesktopColour));
    ImageSurface picture(kWindowColour, true);
    ASSERT_TRUE(picture.loadPicture(save(Halves(2, 2), "tiny.bmp", "BMP")));

    surface.stretchBlt(0, 0, 4, 4, picture, 0, 0, 2, 2);
    EXPECT_TRUE(Near(surface.image().pixel(0, 0), qRgb(255, 0, 0), 0));
    EXPECT_TRUE(Near(surface.image().pixel(3, 3), qRgb(0, 0, 255), 0));
    // A negative width anchored at the right edge mirrors the picture, so blue lands at (0,0).
    surface.stretchBlt(4, 0, -4, 4, picture, 0, 0, 2, 2); // mirrored
    EXPECT_EQ(surface.image().pixel(0, 0), qRgb(0, 0, 255));

    // Growing keeps the drawing and shows the background in the new part.
    surface.resize(6, 5);
    EXPECT_EQ(surface.image().pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(surface.image().pixel(5, 4), ToQRgb(kDesktopColour));
    // clear keeps the 6x5 size and refills with the background colour.
    surface.clear();
    EXPECT_EQ(surface.width(), 6);
    EXPECT_EQ(surface.image().pixel(0, 0), ToQRgb(kDesktopColour));
}

TEST_F(ImageSurfaceTest, SavesA32BitBottomUpBitmap) {
    ImageSurface surface(kWindowColour, true);
    QImage source(3, 2, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(1, 2, 3));
    source.setPixel(1, 0, qRgb(4, 5, 6));
    source.setPixel(2, 0, qRgb(7, 8, 9));
    source.setPixel(0, 1, qRgb(10, 11, 12));
    source.setPixel(1, 1, qRgb(13, 14, 15));
    source.setPixel(2, 1, qRgb(16, 17, 18));
    // The PNG round trip keeps the six exact values that the byte checks below expect.
    ASSERT_TRUE(surface.loadPicture(save(source, "src.png", "PNG")));

    const std::string out = home.root() + "out.bmp";
    // The old file must be fully replaced; the exact size check fails if any of its bytes remain.
    WriteBytes(out, "older file");
    ASSERT_TRUE(surface.saveBitmap(out));
    const std::string bytes = ReadBytes(out);
    // 54 header bytes plus 2 rows of 3 pixels at 4 bytes each, which is also the 78 stored at
    // offset 2.
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);
    // Bitmap header fields are little-endian 32-bit values.
    auto u32 = [&](std::size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), 78u);
    // Offset 10 is where the pixels start, 18 and 22 are width and height, and 28 is bits per
    // pixel. A positive height means the rows run bottom-up.
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(uint8_t(bytes[28]), 32);
    EXPECT_EQ(u32(30), 0u); // uncompressed
    // The bottom row comes first, blue-green-red and an opaque fourth byte.
    EXPECT_EQ(bytes.substr(54, 12),
              std::string("\x0c\x0b\x0a\xff\x0f\x0e\x0d\xff\x12\x11\x10\xff", 12));
    EXPECT_EQ(bytes.substr(66, 12),
              std::string("\x03\x02\x01\xff\x06\x05\x04\xff\x09\x08\x07\xff", 12));
    // Qt reads the file back with the last source pixel at (2,1), which confirms the row order.
    EXPECT_EQ(QImage(QString::fromStdString(out)).pixel(2, 1), qRgb(16, 17, 18));

    // Nothing to save, or nowhere to save it: false, and no stray temporary files.
    ImageSurface empty(kWindowColour, true);
    EXPECT_FALSE(empty.saveBitmap(home.root() + "empty.bmp"));
    EXPECT_FALSE(surface.saveBitmap(home.root() + "no/such/folder/out.bmp"));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home.root()))
        files += entry.is_regular_file();
    // Any temporary file left by the two failed saves would raise this count.
    EXPECT_EQ(files, 2); // src.png and out.bmp
}

} // namespace

namespace {

// A JPEG larger than the screen is decoded only when its pixels are asked for;
// until then every surface that shows it must behave as if it had been decoded.
TEST_F(ImageSurfaceTest, APictureLargerThanTheScreenIsDecodedWhenItsPixelsAreNeeded) {
    // The 32x24 screen is smaller than the 60x40 picture, so loads made while withScreen lives are
    // the deferred kind.
    FixedScreen screen(32, 24);
    Host services = host();
    services.screen = &screen;
    ScopedHost withScreen(services);
    QImage gradient(60, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            gradient.setPixel(x, y, qRgb(4 * x, 6 * y, 128));
    const std::string jpeg = save(gradient, "large.jpg", "JPEG");
    ImageSurface eager(kWindowColour, true);
    {
        FixedScreen roomy(100, 100);
        services.screen = &roomy;
        ScopedHost withRoomyScreen(services);
        // Under the 100x100 screen, the picture fits, so eager is decoded at once and gives the
        // reference image whole.
        ASSERT_TRUE(eager.loadPicture(jpeg));
    }
    const QImage whole = eager.image();

    ImageSurface offScr(kWindowColour, true), wallOffScr(kDesktopColour, false);
    ASSERT_TRUE(offScr.loadPicture(jpeg));
    EXPECT_EQ(QSize(offScr.width(), offScr.height()), QSize(60, 40));
    wallOffScr.resize(32, 24);
    // The 32x24 buffer clips the copy to the picture's top-left corner. Copying that corner back
    // onto offScr rewrites identical pixels, so offScr must still equal whole.
    wallOffScr.bitBlt(0, 0, 60, 40, offScr, 0, 0);
    offScr.bitBlt(0, 0, 60, 40, wallOffScr, 0, 0);
    EXPECT_EQ(wallOffScr.image(), whole.copy(0, 0, 32, 24));
    EXPECT_EQ(offScr.image(), whole);

    // Drawn over before it was ever decoded: the drawing shows on the picture.
    ImageSurface drawn(kWindowColour, true), wide(kDesktopColour, false);
    wide.resize(80, 30);
    ASSERT_TRUE(drawn.loadPicture(jpeg));
    // Only 60x30 of the picture fits in the 80x30 buffer; its right part stays the background
    // colour.
    wide.bitBlt(0, 0, 60, 40, drawn, 0, 0);
    // This draws onto the still-undecoded picture. expected applies the same drawing to the
    // decoded reference.
    drawn.bitBlt(50, 30, 10, 10, wide, 0, 0);
    QImage expected = whole;
    QPainter(&expected).drawImage(50, 30, whole.copy(0, 0, 10, 10));
    EXPECT_EQ(drawn.image(), expected);
    QImage wideExpected(80, 30, QImage::Format_RGB32);
    wideExpected.fill(ToQRgb(kDesktopColour));
    QPainter(&wideExpected).drawImage(0, 0, whole.copy(0, 0, 60, 30));
    EXPECT_EQ(wide.image(), wideExpected);
}

} // namespace
