#include "fakes/ChildProcess.h"
#include "fakes/Fakes.h"
#include "platform/picture/PictureLoader.h"

#include <QImage>
#include <array>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

using namespace zeb;
using namespace zeb::test;

namespace jxlcolour {

const QRgb Background = qRgb(10, 200, 30);

// Four flat colours, a quadrant each, as the picture should look on screen.
const std::array<QRgb, 4> Shown = {qRgb(220, 30, 30), qRgb(30, 30, 220), qRgb(240, 240, 40),
                                   qRgb(128, 128, 128)};

double LinearOf(int srgb) {
    const double v = srgb / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// SMPTE ST 2084: light from 0 to 10000 nits to its code.
double Pq(double nits) {
    const double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
    const double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
    const double y = std::pow(std::max(nits, 0.0) / 10000, m1);
    return std::pow((c1 + c2 * y) / (1 + c3 * y), m2);
}

// How a colour is coded in the file, from its linear sRGB light.
enum class Coding { LinearSrgb, PqBt2020, LinearGrey };

std::array<double, 3> Coded(Coding coding, QRgb colour, double whiteNits) {
    const std::array<double, 3> lin = {LinearOf(qRed(colour)), LinearOf(qGreen(colour)),
                                       LinearOf(qBlue(colour))};
    switch (coding) {
    case Coding::LinearSrgb:
        return lin;
    case Coding::LinearGrey:
        return {lin[1], lin[1], lin[1]};
    case Coding::PqBt2020: {
        // BT.709 primaries to BT.2020's (ITU-R BT.2087).
        const double m[3][3] = {
            {0.6274, 0.3293, 0.0433}, {0.0691, 0.9195, 0.0114}, {0.0164, 0.0880, 0.8956}};
        std::array<double, 3> out;
        for (int i = 0; i < 3; ++i)
            out[i] = Pq((m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2]) * whiteNits);
        return out;
    }
    }
    return lin;
}

// A 16-bit PPM (or PGM) of the four quadrants: a format with no colour space of
// its own, so cjxl takes the one it is told.
std::string Netpbm(Coding coding, int w, int h, double whiteNits) {
    const bool grey = coding == Coding::LinearGrey;
    std::string bytes = std::string(grey ? "P5\n" : "P6\n") + std::to_string(w) + " " +
                        std::to_string(h) + "\n65535\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb colour = Shown[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)];
            const std::array<double, 3> c = Coded(coding, colour, whiteNits);
            for (int i = 0; i < (grey ? 1 : 3); ++i) {
                const int v = int(std::lround(std::clamp(c[i], 0.0, 1.0) * 65535));
                bytes += char(v >> 8);
                bytes += char(v & 0xff);
            }
        }
    return bytes;
}

// A binary PPM of 8 or 16 bits a sample, to 8 bits.
QImage ReadPpm(const std::string& bytes) {
    int w = 0, h = 0, max = 0, used = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3 || w <= 0 || h <= 0 ||
        max <= 0 || max > 65535)
        return {};
    const int size = max > 255 ? 2 : 1;
    const std::size_t start = std::size_t(used) + 1;
    if (bytes.size() < start + std::size_t(w) * h * 3 * size)
        return {};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + start);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int c[3];
            for (int& v : c) {
                v = size == 2 ? p[0] << 8 | p[1] : p[0];
                v = (v * 255 + max / 2) / max;
                p += size;
            }
            image.setPixel(x, y, qRgb(c[0], c[1], c[2]));
        }
    return image;
}

bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QRgb Grey(QRgb c) {
    return qRgb(qGreen(c), qGreen(c), qGreen(c));
}

struct Case {
    const char* name;
    Coding coding;
    const char* space;    // cjxl's name of the colour space
    const char* distance; // 0: lossless, kept in the file's own space; else coded in XYB
};

const Case Cases[] = {
    {"linear, lossy", Coding::LinearSrgb, "RGB_D65_SRG_Rel_Lin", "1"},
    {"linear, lossless", Coding::LinearSrgb, "RGB_D65_SRG_Rel_Lin", "0"},
    {"BT.2020 PQ, lossy", Coding::PqBt2020, "RGB_D65_202_Rel_PeQ", "1"},
    {"BT.2020 PQ, lossless", Coding::PqBt2020, "RGB_D65_202_Rel_PeQ", "0"},
    {"grey, linear, lossless", Coding::LinearGrey, "Gra_D65_Rel_Lin", "0"},
};

// The PQ pictures' white, and the brightest they claim: shown as sRGB's white.
constexpr int WhiteNits = 203;

class JxlColourTest : public ::testing::Test {
  protected:
    std::string encode(const Case& c, int w, int h) {
        const bool grey = c.coding == Coding::LinearGrey;
        const std::string in = home.root() + "in" + (grey ? ".pgm" : ".ppm");
        WriteBytes(in, Netpbm(c.coding, w, h, WhiteNits));
        const std::string out = home.root() + "out.jxl";
        std::vector<std::string> argv = {
            "cjxl", in, out, "-d", c.distance, "-x", std::string("color_space=") + c.space};
        if (c.coding == Coding::PqBt2020)
            argv.push_back("--intensity_target=" + std::to_string(WhiteNits));
        EXPECT_TRUE(RunProgram(argv, nullptr, std::chrono::seconds(60))) << "cjxl failed";
        return out;
    }

    TempHome home;
};

// Each quadrant shows its colour as sRGB, whole and shrunk to a screen, where
// the raw samples of a linear or PQ file would be far too dark.
TEST_F(JxlColourTest, AFileInAnotherColourSpaceShowsItsColours) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const std::string path = encode(c, 64, 48);
        for (const QSize fit : {QSize(), QSize(16, 12)}) {
            const int k = fit.isValid() ? 4 : 1;
            LoadedPicture loaded;
            ASSERT_TRUE(LoadPicture(path, fit.width(), fit.height(), Background, QSize(), loaded));
            ASSERT_EQ(loaded.pixels.size(), QSize(64 / k, 48 / k));
            const QPoint centres[] = {{16, 12}, {48, 12}, {16, 36}, {48, 36}};
            for (int q = 0; q < 4; ++q) {
                const QRgb want = c.coding == Coding::LinearGrey ? Grey(Shown[q]) : Shown[q];
                const QRgb got = loaded.pixels.pixel(centres[q] / k);
                EXPECT_TRUE(Near(got, want, 6)) << "quadrant " << q << " fit " << fit.width()
                                                << std::hex << ": " << got << " for " << want;
            }
        }
    }
}

// Where djxl converts the file to sRGB (every release does for the pictures it
// codes in XYB), the picture is what it writes, within a few levels: libjxl
// 0.11 takes its colour management's road here and its own in djxl.
TEST_F(JxlColourTest, AsDjxlWritesItInSrgb) {
    for (const Case& c : Cases) {
        if (std::string(c.distance) == "0")
            continue;
        SCOPED_TRACE(c.name);
        const std::string path = encode(c, 64, 48);
        // A PPM: its samples as they are, with no colour space a reader could apply.
        const std::string reference = home.root() + "reference.ppm";
        ASSERT_TRUE(RunProgram({"djxl", path, reference, "--color_space=RGB_D65_SRG_Rel_SRG"},
                               nullptr, std::chrono::seconds(60)));
        const QImage expected = ReadPpm(ReadBytes(reference));
        ASSERT_EQ(expected.size(), QSize(64, 48));
        LoadedPicture loaded;
        ASSERT_TRUE(LoadPicture(path, 0, 0, Background, QSize(), loaded));
        int worst = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const QRgb a = loaded.pixels.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 4);
    }
}

} // namespace jxlcolour
