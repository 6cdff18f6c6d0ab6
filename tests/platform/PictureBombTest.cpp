#include "core/Model.h"
#include "engine/WallpaperApplier.h"
#include "fakes/ChildProcess.h"
#include "fakes/Fakes.h"
#include "fakes/PictureChecks.h"
#include "fakes/WallpaperPipeline.h"
#include "platform/RegistryFile.h"
#include "platform/picture/PictureLoader.h"

#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

// Files whose headers claim a canvas, a grid or a picture far bigger than what
// they code. Each is loaded in a child process, so that a reader that believes
// the claim shows as the memory and time the child spent, not as a test program
// that swaps or is killed.
namespace zeb {
namespace {

const QRgb Background = qRgb(10, 200, 30);
const QRgb Red = qRgb(220, 30, 30);

// A refusal costs next to nothing; a real picture of these sizes a few
// megabytes. Believing any of the claims costs hundreds of megabytes at least.
constexpr long PeakGrowthLimitKb = 96 * 1024;
constexpr double CpuLimitSeconds = 1.0;

void PutLe(std::string& s, std::size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s[at + i] = char(v >> (8 * i));
}

void PutBe(std::string& s, std::size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s[at + i] = char(v >> (8 * (bytes - 1 - i)));
}

std::string Le(uint32_t v, int bytes) {
    std::string s(std::size_t(bytes), '\0');
    PutLe(s, 0, v, bytes);
    return s;
}

std::string RiffChunk(const std::string& tag, const std::string& payload) {
    return tag + Le(uint32_t(payload.size()), 4) + payload + std::string(payload.size() % 2, '\0');
}

// The pixel data of an 8 x 8 lossless WebP of one colour: red or blue.
std::string Vp8l8x8(bool red) {
    return std::string("\x2f\x07\xc0\x01\x00\x45\x3d", 7) +
           (red ? std::string("\xea\x1b\xfd\x0f", 4) : std::string("\xa2\xbe\xfd\x0f", 4));
}

// An animated WebP of a canvas and two 8 x 8 frames, red then blue, the first at
// (x, y) (even numbers): the shape of the file a fuzzer found.
std::string AnimatedWebp(int canvasWidth, int canvasHeight, int x, int y) {
    const auto frame = [](bool red, int x, int y) {
        return RiffChunk("ANMF", Le(uint32_t(x / 2), 3) + Le(uint32_t(y / 2), 3) + Le(7, 3) +
                                     Le(7, 3) + Le(100, 3) + '\0' +
                                     RiffChunk("VP8L", Vp8l8x8(red)));
    };
    const std::string body =
        "WEBP" +
        RiffChunk("VP8X", std::string("\x02\0\0\0", 4) + Le(uint32_t(canvasWidth - 1), 3) +
                              Le(uint32_t(canvasHeight - 1), 3)) +
        RiffChunk("ANIM", Le(0xffffffffu, 4) + Le(0, 2)) + frame(true, x, y) + frame(false, 0, 0);
    return "RIFF" + Le(uint32_t(body.size()), 4) + body;
}

// A GIF whose logical screen is screenWidth x screenHeight and whose one frame is
// 8 x 8, all red. Two-bit codes: clear, then a pixel, again and again.
std::string GifOnScreen(int screenWidth, int screenHeight, int frameWidth = 8,
                        int frameHeight = 8) {
    std::string out = "GIF89a" + Le(uint32_t(screenWidth), 2) + Le(uint32_t(screenHeight), 2) +
                      std::string("\x80\0\0", 3) + std::string("\xdc\x1e\x1e\x00\x00\xff", 6);
    out += "," + Le(0, 2) + Le(0, 2) + Le(uint32_t(frameWidth), 2) + Le(uint32_t(frameHeight), 2) +
           '\0' + '\x02';
    std::string data;
    uint32_t bits = 0;
    int count = 0;
    const auto code = [&](uint32_t c) {
        bits |= c << count;
        count += 3;
        for (; count >= 8; count -= 8, bits >>= 8)
            data += char(bits & 0xff);
    };
    for (int pixel = 0; pixel < 64; ++pixel) {
        code(4);
        code(0);
    }
    code(5);
    if (count > 0)
        data += char(bits & 0xff);
    out += char(data.size()) + data + '\0' + ';';
    return out;
}

// An ISO media file (AVIF, HEIC) with every `ispe` box that says width x height
// made to say claimWidth x claimHeight.
void ClaimIspe(std::string& bytes, int width, int height, int claimWidth, int claimHeight) {
    std::string said(8, '\0');
    PutBe(said, 0, uint32_t(width), 4);
    PutBe(said, 4, uint32_t(height), 4);
    int patched = 0;
    for (std::size_t at = bytes.find("ispe"); at != std::string::npos;
         at = bytes.find("ispe", at + 4)) {
        if (bytes.compare(at + 8, 8, said) == 0) {
            PutBe(bytes, at + 8, uint32_t(claimWidth), 4);
            PutBe(bytes, at + 12, uint32_t(claimHeight), 4);
            ++patched;
        }
    }
    EXPECT_GT(patched, 0) << "no ispe box of " << width << "x" << height;
}

// A JPEG XL codestream's size header rewritten to claim side x side pixels (side
// at most 2^18), the rest of the stream kept bit for bit. cjxl writes an 8 x 8
// picture's size in nine bits: a multiple of 8, five bits of height, ratio 1:1.
std::string JxlClaiming(const std::string& bytes, uint32_t side) {
    const auto bit = [&](std::size_t i) { return (uint8_t(bytes[i / 8]) >> (i % 8)) & 1u; };
    std::vector<bool> out;
    const auto put = [&](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            out.push_back((value >> i) & 1u);
    };
    EXPECT_EQ(bytes.substr(0, 2), "\xff\x0a");
    EXPECT_EQ(bit(16), 1u) << "not a size in multiples of 8";
    put(0, 1); // not a multiple of 8
    put(2, 2); // eighteen bits of height follow
    put(side - 1, 18);
    put(1, 3); // as wide as high
    for (std::size_t i = 16 + 9; i < bytes.size() * 8; ++i)
        out.push_back(bit(i) != 0);
    std::string result = bytes.substr(0, 2);
    result.resize(2 + (out.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i])
            result[2 + i / 8] = char(uint8_t(result[2 + i / 8]) | (1u << (i % 8)));
    return result;
}

struct ChildCost {
    int exitCode = -1; // -1: killed by a signal (the CPU limit among them)
    long peakGrowthKb = 0;
    double cpuSeconds = 0;
};

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Runs `work` in a child process; its exit code, what it added to the memory it
// started with, and the CPU time it used, threads included.
ChildCost InChild(const std::function<int()>& work) {
    const long before = ResidentKb();
    const pid_t child = ::fork();
    if (child == 0) {
        // A reader that believes a claim shows as a killed child, not a stuck test.
        const rlimit cpu{20, 20};
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::_exit(work());
    }
    ChildCost cost;
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return cost;
    if (WIFEXITED(status))
        cost.exitCode = WEXITSTATUS(status);
    cost.peakGrowthKb = usage.ru_maxrss - before;
    cost.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return cost;
}

// Exit codes of a child that loads a picture.
enum Loaded { Refused = 10, AsExpected = 11, Wrong = 12 };

struct Row {
    std::string name;
    // Writes the file into the folder and returns its path.
    std::function<std::string(const std::string& folder)> make;
    // Empty: refused. Otherwise the size it decodes to, with red at `red` and
    // the desktop colour at `background` (when not negative).
    QSize decodes;
    QPoint red{-1, -1};
    QPoint background{-1, -1};
};

class PictureBombTest : public ::testing::Test {
  protected:
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = home.root() + name;
        test::WriteBytes(path, bytes);
        return path;
    }
    // A picture made by a format's own encoder from a PNG of `image`.
    std::string encoded(const QImage& image, const std::string& name,
                        std::vector<std::string> command) {
        const std::string png = home.root() + name + ".png";
        EXPECT_TRUE(image.save(QString::fromStdString(png), "PNG"));
        const std::string out = home.root() + name;
        for (std::string& arg : command)
            arg = arg == "IN" ? png : arg == "OUT" ? out : arg;
        EXPECT_TRUE(test::RunProgram(command, nullptr, std::chrono::seconds(60))) << command[0];
        return out;
    }
    static QImage Filled(int w, int h, QRgb colour) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    test::TempHome home;
};

TEST_F(PictureBombTest, AClaimBeyondWhatTheFileCodesIsRefusedCheaply) {
    const QImage red128 = Filled(128, 128, Red);
    const std::vector<Row> rows = {
        // The fuzzer's file: two 8 x 8 frames on a canvas of 16392 x 14344.
        {"webp animation canvas",
         [&](const std::string&) {
             return write("bomb-anim-canvas.webp", AnimatedWebp(16392, 14344, 0, 0));
         },
         QSize()},
        {"webp animation, first frame inside its canvas",
         [&](const std::string&) { return write("anim.webp", AnimatedWebp(64, 48, 16, 8)); },
         QSize(64, 48), QPoint(20, 12), QPoint(2, 2)},
        {"webp animation from img2webp",
         [&](const std::string&) {
             const std::string blue = encoded(Filled(16, 12, qRgb(30, 30, 220)), "blue.webp",
                                              {"cwebp", "-quiet", "-lossless", "IN", "-o", "OUT"});
             const std::string red = encoded(Filled(16, 12, Red), "red.webp",
                                             {"cwebp", "-quiet", "-lossless", "IN", "-o", "OUT"});
             const std::string out = home.root() + "two.webp";
             EXPECT_TRUE(
                 test::RunProgram({"img2webp", "-loop", "0", red, "-d", "100", blue, "-o", out}));
             return out;
         },
         QSize(16, 12), QPoint(8, 6)},
        // 256 million pixels of screen over one 8 x 8 frame.
        {"gif logical screen",
         [&](const std::string&) { return write("bomb-screen.gif", GifOnScreen(16000, 16000)); },
         QSize()},
        // A fuzzer's: the toolkit tells no size for it, and its frame, wider than
        // the screen, passes for covering a 64th of it.
        {"gif logical screen under a frame that runs past it",
         [&](const std::string&) {
             return write("bomb-wide-frame.gif", GifOnScreen(16000, 16000, 58880, 255));
         },
         QSize()},
        {"gif of a frame that fills its screen",
         [&](const std::string&) { return write("small.gif", GifOnScreen(8, 8)); }, QSize(8, 8),
         QPoint(4, 4)},
        {"avif grid claiming 16000 x 16000 over four 64 x 64 tiles",
         [&](const std::string&) {
             std::string bytes = test::ReadBytes(encoded(
                 red128, "grid.avif", {"avifenc", "-s", "10", "--grid", "2x2", "IN", "OUT"}));
             // The grid's own output size, 16-bit: rows and columns, then width, height.
             const std::size_t grid = bytes.find(std::string("\0\0\x01\x01\0\x80\0\x80", 8));
             EXPECT_NE(grid, std::string::npos);
             PutBe(bytes, grid + 4, 16000, 2);
             PutBe(bytes, grid + 6, 16000, 2);
             ClaimIspe(bytes, 128, 128, 16000, 16000);
             return write("bomb-grid.avif", bytes);
         },
         QSize()},
        {"avif grid of four tiles",
         [&](const std::string&) {
             return encoded(red128, "tiles.avif",
                            {"avifenc", "-s", "10", "--grid", "2x2", "IN", "OUT"});
         },
         QSize(128, 128), QPoint(100, 100)},
        {"heic claiming 16000 x 16000 over 128 x 128",
         [&](const std::string&) {
             std::string bytes = test::ReadBytes(
                 encoded(red128, "small.heic", {"heif-enc", "-q", "50", "IN", "-o", "OUT"}));
             ClaimIspe(bytes, 128, 128, 16000, 16000);
             return write("bomb-size.heic", bytes);
         },
         QSize()},
        {"heic",
         [&](const std::string&) {
             return encoded(red128, "real.heic", {"heif-enc", "-q", "50", "IN", "-o", "OUT"});
         },
         QSize(128, 128), QPoint(64, 64)},
        {"jxl claiming 16384 x 16384 over 8 x 8",
         [&](const std::string&) {
             const std::string small = test::ReadBytes(
                 encoded(Filled(8, 8, Red), "small.jxl", {"cjxl", "-d", "0", "IN", "OUT"}));
             return write("bomb-size.jxl", JxlClaiming(small, 16384));
         },
         QSize()},
        {"jxl",
         [&](const std::string&) {
             return encoded(Filled(8, 8, Red), "real.jxl", {"cjxl", "-d", "0", "IN", "OUT"});
         },
         QSize(8, 8), QPoint(4, 4)},
    };

    // The streamed readers keep only the rows a screen shows of what a header
    // claims, and read no further than the file goes.
    const std::vector<Row> streamed = {
        {"jpeg claiming 30000 x 30000 over 16 x 16",
         [&](const std::string&) {
             QByteArray jpeg;
             QBuffer buffer(&jpeg);
             buffer.open(QIODevice::WriteOnly);
             EXPECT_TRUE(Filled(16, 16, Red).save(&buffer, "JPEG", 90));
             std::string bytes = jpeg.toStdString();
             const std::size_t sof = bytes.find("\xff\xc0");
             EXPECT_NE(sof, std::string::npos);
             PutBe(bytes, sof + 5, 30000, 2);
             PutBe(bytes, sof + 7, 30000, 2);
             return write("claim.jpg", bytes);
         },
         QSize()},
        {"png claiming 30000 x 30000 over 16 x 16",
         [&](const std::string&) {
             QByteArray png;
             QBuffer buffer(&png);
             buffer.open(QIODevice::WriteOnly);
             EXPECT_TRUE(Filled(16, 16, Red).save(&buffer, "PNG"));
             std::string bytes = png.toStdString();
             // IHDR's width and height, and its CRC again so that only the claim is wrong.
             PutBe(bytes, 16, 30000, 4);
             PutBe(bytes, 20, 30000, 4);
             const auto* ihdr = reinterpret_cast<const Bytef*>(bytes.data() + 12);
             PutBe(bytes, 29, uint32_t(crc32(0, ihdr, 17)), 4);
             return write("claim.png", bytes);
         },
         QSize()},
        {"bitmap claiming 16000 x 16000 over 64 bytes",
         [&](const std::string&) {
             std::string bytes(54 + 64, '\x40');
             bytes.replace(0, 2, "BM");
             PutLe(bytes, 2, uint32_t(bytes.size()), 4);
             PutLe(bytes, 6, 0, 4);
             PutLe(bytes, 10, 54, 4);
             PutLe(bytes, 14, 40, 4);
             PutLe(bytes, 18, 16000, 4);
             PutLe(bytes, 22, 16000, 4);
             PutLe(bytes, 26, 1, 2);
             PutLe(bytes, 28, 24, 2);
             for (std::size_t at = 30; at < 54; at += 4)
                 PutLe(bytes, at, 0, 4);
             return write("claim.bmp", bytes);
         },
         QSize()},
        {"jpeg",
         [&](const std::string&) {
             const std::string path = home.root() + "real.jpg";
             EXPECT_TRUE(Filled(16, 16, Red).save(QString::fromStdString(path), "JPEG", 90));
             return path;
         },
         QSize(16, 16), QPoint(8, 8)},
    };
    std::vector<Row> all = rows;
    all.insert(all.end(), streamed.begin(), streamed.end());

    for (const Row& row : all) {
        SCOPED_TRACE(row.name);
        const std::string path = row.make(home.root());
        const ChildCost cost = InChild([&] {
            LoadedPicture loaded;
            if (!LoadPicture(path, 0, 0, Background, QSize(), loaded))
                return int(Refused);
            const QImage& p = loaded.pixels;
            const bool right =
                p.size() == row.decodes && (row.red.x() < 0 || Near(p.pixel(row.red), Red, 24)) &&
                (row.background.x() < 0 || Near(p.pixel(row.background), Background, 0));
            return int(right ? AsExpected : Wrong);
        });
        EXPECT_EQ(cost.exitCode, row.decodes.isValid() ? AsExpected : Refused);
        EXPECT_LE(cost.peakGrowthKb, PeakGrowthLimitKb);
        EXPECT_LE(cost.cpuSeconds, CpuLimitSeconds);
    }
}

// A JPEG XL photo stretched to a full HD screen is summed into the screen's
// blocks as libjxl decodes it, never held whole at its own size, by libjxl or
// by the reader: it takes less memory than the same photo as HEIC.
TEST_F(PictureBombTest, AJxlPhotoToBeShrunkIsNeverWholeInMemory) {
    const int width = 4000, height = 3000;
    QImage photo(width, height, QImage::Format_RGB32);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            row[x] = qRgb(x * 255 / width, y * 255 / height, 120 + int(noise >> 28));
        }
    }
    const std::string path = encoded(photo, "photo.jxl", {"cjxl", "-e", "3", "IN", "OUT"});
    photo = QImage();
    const ChildCost cost = InChild([&] {
        LoadedPicture loaded;
        if (!LoadPicture(path, 1920, 1080, Background, QSize(), loaded))
            return int(Refused);
        const QImage& p = loaded.pixels;
        return int(p.size() == QSize(2000, 1500) &&
                           Near(p.pixel(1000, 750), qRgb(128, 128, 128), 24)
                       ? AsExpected
                       : Wrong);
    });
    EXPECT_EQ(cost.exitCode, AsExpected);
    // The same photo as HEIC takes about 7 bytes a pixel, 84 MB; libjxl's own
    // frame of it alone, three floats a pixel, would take 144 MB. The sanitizer's
    // allocator pads every block and holds freed ones back, so its peak is its own,
    // not the reader's: the plain build measures it.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LE(cost.peakGrowthKb, 7L * width * height / 1024);
#endif
}

// Through the applier and the real work surfaces: the desktop is not touched,
// nor is the record of its placement, and the change is over at once.
TEST_F(PictureBombTest, TheFuzzersFileLeavesTheWallpaperAsItWas) {
    const std::string path = write("bomb-anim-canvas.webp", AnimatedWebp(16392, 14344, 0, 0));
    RegistryFile registry;
    test::RecordingDesktop desktop{&registry};
    const ChildCost cost = InChild([&] {
        test::WallpaperPipeline<> pipeline{
            {.desktop = &desktop, .registry = &registry}, Rgb{10, 200, 30}, Rgb{0, 128, 128}};
        pipeline.screen.size = {1920, 1080};
        ApplyWallpaper({path, 0});
        ApplyWallpaper({path, 1, {.Stretch = 1}});
        if (!desktop.calls.empty() ||
            !registry.value("Control Panel\\Desktop", "TileWallpaper").empty())
            return 1;
        // The same way, an animation whose frame fills its canvas is set.
        ApplyWallpaper({write("anim.webp", AnimatedWebp(8, 8, 0, 0)), 0});
        return desktop.calls.size() == 1 ? 0 : 2;
    });
    model() = Model{};
    EXPECT_EQ(cost.exitCode, 0);
    EXPECT_LE(cost.peakGrowthKb, PeakGrowthLimitKb);
    EXPECT_LE(cost.cpuSeconds, CpuLimitSeconds);
}

} // namespace
} // namespace zeb
