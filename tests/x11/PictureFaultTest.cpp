#include "core/Model.h"
#include "engine/WallpaperApplier.h"
#include "fakes/Fakes.h"
#include "fakes/WallpaperPipeline.h"
#include "platform/Folders.h"
#include "platform/RegistryFile.h"
#include "platform/desktop/LinuxDesktopService.h"
#include "platform/desktop/X11RootBackend.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Xlib's macros (None, Bool, Status) break other headers: it comes last.
// clang-format off
#include "fakes/RootWindow.h"
#include <X11/Xatom.h>
// clang-format on

// Picture files as users' folders really hold them, set through the real applier,
// the real work surfaces and the real root-window setter: none may crash, hang,
// or leave the desktop half-set, and none shows a message.
namespace zeb {
namespace {

namespace fs = std::filesystem;

const char* const DesktopKey = "Control Panel\\Desktop";
const std::string OlderTemp = "the temporary bitmap of an earlier change";

// JPEG may move a channel by a step or two.
bool Reddish(uint32_t rgb) {
    return (rgb >> 16) >= 0xf0 && ((rgb >> 8) & 0xff) <= 0x10 && (rgb & 0xff) <= 0x10;
}

// Aborts the whole test program when one row takes far longer than any picture
// may: a hang must show as a named failure, not as a stuck test run.
class Watchdog {
  public:
    explicit Watchdog(std::string row) : m_row(std::move(row)), m_thread([this] { watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

  private:
    void watch() {
        std::unique_lock lock(m_mutex);
        if (!m_wake.wait_for(lock, std::chrono::seconds(60), [this] { return m_done; })) {
            std::fprintf(stderr, "picture row \"%s\" hangs\n", m_row.c_str());
            std::abort();
        }
    }
    std::string m_row;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

// The real screen-sized surface, which removes the picture file when the applier
// clears it: the last step before the picture is loaded, after the probe.
class RemovingSurface : public ImageSurface {
  public:
    using ImageSurface::ImageSurface;
    void clear() override {
        if (!removeOnClear.empty())
            fs::remove(std::exchange(removeOnClear, {}));
        ImageSurface::clear();
    }
    std::string removeOnClear;
};

// The real registry file, which removes the picture file at the first write: after
// the applier decided to hand the file over, before the desktop reads it.
class RemovingRegistry : public RegistryFile {
  public:
    using RegistryFile::RegistryFile;
    bool setValue(const std::string& key, const std::string& name,
                  const std::string& value) override {
        if (!removeOnWrite.empty())
            fs::remove(std::exchange(removeOnWrite, {}));
        return RegistryFile::setValue(key, name, value);
    }
    std::string removeOnWrite;
};

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, 90));
    return bytes;
}

// Noise, so that a JPEG's scan data is most of the file and a cut lands in it.
QImage Noise(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, seed >> 8);
        }
    return image;
}

void PutU16(std::string& s, std::size_t at, uint16_t v, bool bigEndian) {
    s[at + (bigEndian ? 1 : 0)] = char(v & 0xff);
    s[at + (bigEndian ? 0 : 1)] = char(v >> 8);
}

void PutU32(std::string& s, std::size_t at, uint32_t v) {
    PutU16(s, at, uint16_t(v), false);
    PutU16(s, at + 2, uint16_t(v >> 16), false);
}

// A JPEG whose frame header claims width x height over the data of a 16x16 one.
std::string JpegClaiming(int width, int height) {
    std::string bytes = Encoded(Noise(16, 16), "JPEG").toStdString();
    const std::size_t sof = bytes.find("\xff\xc0");
    EXPECT_NE(sof, std::string::npos);
    PutU16(bytes, sof + 5, uint16_t(height), true);
    PutU16(bytes, sof + 7, uint16_t(width), true);
    return bytes;
}

// A 24-bit bitmap header claiming width x height, followed by a few pixels only.
std::string BitmapClaiming(int width, int height) {
    std::string bytes(54 + 64, '\x40');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutU32(bytes, 2, uint32_t(bytes.size()));
    PutU32(bytes, 6, 0);
    PutU32(bytes, 10, 54);
    PutU32(bytes, 14, 40);
    PutU32(bytes, 18, uint32_t(width));
    PutU32(bytes, 22, uint32_t(height));
    PutU16(bytes, 26, 1, false);
    PutU16(bytes, 28, 24, false);
    for (std::size_t at = 30; at < 54; at += 4)
        PutU32(bytes, at, 0);
    return bytes;
}

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A PNG whose header (with a valid checksum) claims width x height over the
// image data of a 16 x 16 one.
std::string PngClaiming(int width, int height) {
    std::string bytes = Encoded(Noise(16, 16), "PNG").toStdString();
    const std::size_t ihdr = bytes.find("IHDR");
    EXPECT_NE(ihdr, std::string::npos);
    for (int i = 0; i < 4; ++i) {
        bytes[ihdr + 4 + i] = char(uint32_t(width) >> (24 - 8 * i));
        bytes[ihdr + 8 + i] = char(uint32_t(height) >> (24 - 8 * i));
    }
    const uint32_t crc = Crc32(bytes.substr(ihdr, 4 + 13));
    for (int i = 0; i < 4; ++i)
        bytes[ihdr + 17 + i] = char(crc >> (24 - 8 * i));
    return bytes;
}

// A 16 x 16 GIF of `frames` frames, the first all red and the others blue. The
// pixels are coded with a clear code after every two, which keeps every LZW code
// three bits wide, so no compressor is needed.
std::string ManyFrameGif(int frames) {
    std::string out = "GIF89a";
    auto u16 = [&out](int v) {
        out += char(v & 0xff);
        out += char(v >> 8);
    };
    u16(16);
    u16(16);
    out += '\x80'; // a global table of two colours
    out += '\0';
    out += '\0';
    out += std::string("\xff\x00\x00\x00\x00\xff", 6);
    for (int f = 0; f < frames; ++f) {
        out += std::string("\x21\xf9\x04\x00\x01\x00\x00\x00", 8); // 10 ms a frame
        out += ',';
        u16(0);
        u16(0);
        u16(16);
        u16(16);
        out += '\0';
        out += '\x02'; // minimum code size: codes are 3 bits, clear 4, end 5
        std::string data;
        uint32_t bits = 0;
        int count = 0;
        auto code = [&](uint32_t c) {
            bits |= c << count;
            count += 3;
            while (count >= 8) {
                data += char(bits & 0xff);
                bits >>= 8;
                count -= 8;
            }
        };
        const uint32_t index = f == 0 ? 0 : 1;
        for (int pair = 0; pair < 128; ++pair) {
            code(4);
            code(index);
            code(index);
        }
        code(5);
        if (count > 0)
            data += char(bits & 0xff);
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::string block = data.substr(at, 255);
            out += char(block.size());
            out += block;
        }
        out += '\0';
    }
    out += ';';
    return out;
}

long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

enum class Outcome { Unchanged, ShowsRed };

struct Variant {
    const char* name;
    uint8_t position, stretch, tempCopy;
};
// Handed over directly when it is a bitmap, forced through the copy, stretched.
const Variant AllVariants[] = {
    {"centred", 0, 0, 0}, {"tiled copy", 1, 0, 1}, {"stretched", 1, 1, 0}};

struct Row {
    std::string name;
    // Makes the file in the folder and returns its path.
    std::function<std::string(const std::string& folder)> make;
    Outcome outcome = Outcome::Unchanged;
    bool removeBeforeLoad = false;
    bool removeBeforeDesktopReads = false;
    bool onlyDirect = false;
};

std::string Write(const std::string& folder, const std::string& name, const std::string& bytes) {
    const std::string path = folder + name;
    test::WriteBytes(path, bytes);
    return path;
}

class PictureFaultTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_display) << "needs the test X server";
        model() = Model{};
        m_registry.setValue("Control Panel\\Colors", "Background", "10 20 30");
        m_pipeline.screen.size = {DisplayWidth(m_display.get(), 0),
                                  DisplayHeight(m_display.get(), 0)};
        QImage stripes(8, 8, QImage::Format_RGB32);
        stripes.fill(QColor(0, 200, 0));
        QPainter(&stripes).fillRect(0, 0, 4, 8, QColor(200, 200, 0));
        m_known = m_home.root() + "known.bmp";
        ASSERT_TRUE(stripes.save(QString::fromStdString(m_known), "BMP"));
        m_folder = m_home.root() + "pictures/";
        fs::create_directories(m_folder);
    }
    void TearDown() override { model() = Model{}; }

    // A known wallpaper on the screen, "1" in the registry, an older temporary bitmap.
    void setKnownState() {
        ApplyWallpaper({m_known, 1});
        ASSERT_EQ(pixel(0, 0), 0xc8c800u);
        ASSERT_EQ(tile(), "1");
        test::WriteBytes(TempBitmapPath(), OlderTemp);
        m_before = rootPixmap();
        ASSERT_NE(m_before, 0u);
    }

    uint32_t pixel(int x, int y) const { return test::RootPixel(m_display.get(), x, y); }
    std::string tile() { return m_registry.value(DesktopKey, "TileWallpaper"); }
    unsigned long rootPixmap() const {
        Display* d = m_display.get();
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0, result = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_XROOTPMAP_ID", False), 0,
                               1, False, XA_PIXMAP, &type, &format, &count, &after,
                               &data) == Success &&
            count == 1)
            result = *reinterpret_cast<unsigned long*>(data);
        if (data)
            XFree(data);
        return result;
    }

    void run(const Row& row) {
        for (const Variant& v : AllVariants) {
            if (row.onlyDirect && (v.stretch || v.tempCopy))
                continue;
            SCOPED_TRACE(row.name + ", " + v.name);
            setKnownState();
            const std::string path = row.make(m_folder);
            if (row.removeBeforeLoad)
                m_pipeline.wallOffScr.removeOnClear = path;
            if (row.removeBeforeDesktopReads)
                m_registry.removeOnWrite = path;
            m_pipeline.cursor.transitions.clear();
            {
                Watchdog watchdog(row.name + ", " + v.name);
                ApplyWallpaper({path, v.position, {.Stretch = v.stretch, .TempCopy = v.tempCopy}});
            }
            m_pipeline.wallOffScr.removeOnClear.clear();
            m_registry.removeOnWrite.clear();

            EXPECT_TRUE(m_messages.shown.empty());
            ASSERT_FALSE(m_pipeline.cursor.transitions.empty());
            EXPECT_FALSE(m_pipeline.cursor.busy);
            const int W = m_pipeline.screen.size.width, H = m_pipeline.screen.size.height;
            if (row.outcome == Outcome::Unchanged) {
                EXPECT_EQ(rootPixmap(), m_before);
                EXPECT_EQ(pixel(0, 0), 0xc8c800u);
                EXPECT_EQ(pixel(W / 2 + 4, H / 2), 0x00c800u);
                EXPECT_EQ(tile(), "1");
                EXPECT_TRUE(test::ReadBytes(TempBitmapPath()) == OlderTemp)
                    << "the temporary bitmap changed";
            } else {
                EXPECT_NE(rootPixmap(), m_before);
                const uint32_t shown = pixel(W / 2, H / 2);
                EXPECT_TRUE(Reddish(shown)) << std::hex << shown;
                EXPECT_EQ(tile(), v.stretch ? "0" : std::to_string(v.position));
                const QImage written(QString::fromStdString(TempBitmapPath()));
                EXPECT_EQ(written.size(), v.stretch ? QSize(W, H) : QSize(16, 16));
            }
            fs::remove_all(m_folder);
            fs::create_directories(m_folder);
        }
    }

    test::TempHome m_home;
    test::DisplayPtr m_display{XOpenDisplay(nullptr)};
    test::ScriptedMessageBox m_messages;
    LinuxDesktopService m_service{std::make_unique<X11RootBackend>()};
    RemovingRegistry m_registry{m_home.root() + "registry.ini"};
    test::WallpaperPipeline<RemovingSurface> m_pipeline{
        {.messageBox = &m_messages, .desktop = &m_service, .registry = &m_registry},
        Rgb{255, 255, 255},
        Rgb{10, 20, 30}};
    std::string m_known;
    std::string m_folder;
    unsigned long m_before = 0;
};

TEST_F(PictureFaultTest, FilesFromRealFoldersNeverHalfSetTheDesktop) {
    const std::string jpeg = Encoded(Noise(64, 48), "JPEG").toStdString();
    const std::string bmp = Encoded(Noise(64, 48), "BMP").toStdString();
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    const std::string redJpeg = Encoded(red, "JPEG").toStdString();

    // A user who cannot read a file gets the old wallpaper; the superuser (as in
    // CI) reads every file, and then the picture is simply set.
    const std::string probe = Write(m_folder, "probe", "x");
    ::chmod(probe.c_str(), 0);
    const int fd = ::open(probe.c_str(), O_RDONLY);
    const bool permissionsHold = fd < 0;
    if (fd >= 0)
        ::close(fd);
    if (!permissionsHold)
        std::fprintf(stderr, "running with the power to read any file: the unreadable picture "
                             "is checked to be set, not refused\n");

    const std::vector<Row> rows = {
        {"empty file", [](auto f) { return Write(f, "empty.jpg", ""); }},
        {"empty bitmap", [](auto f) { return Write(f, "empty.bmp", ""); }},
        {"JPEG cut short",
         [&](auto f) { return Write(f, "cut.jpg", jpeg.substr(0, jpeg.size() * 6 / 10)); }},
        // Wider than the screen, so it is streamed instead of decoded whole.
        {"wide JPEG cut short",
         [&](auto f) {
             const std::string wide = Encoded(Noise(2400, 16), "JPEG").toStdString();
             return Write(f, "wide-cut.jpg", wide.substr(0, wide.size() * 6 / 10));
         }},
        {"bitmap cut short",
         [&](auto f) { return Write(f, "cut.bmp", bmp.substr(0, bmp.size() * 6 / 10)); }},
        {"JPEG header of 60000 x 60000",
         [](auto f) { return Write(f, "huge.jpg", JpegClaiming(60000, 60000)); }},
        {"JPEG header within the budget, tiny file",
         [](auto f) { return Write(f, "large.jpg", JpegClaiming(20000, 12000)); }},
        {"bitmap header of 60000 x 60000",
         [](auto f) { return Write(f, "huge.bmp", BitmapClaiming(60000, 60000)); }},
        {"bitmap header within the budget, tiny file",
         [](auto f) { return Write(f, "large.bmp", BitmapClaiming(12000, 8000)); }},
        {"PNG header of 60000 x 60000",
         [](auto f) { return Write(f, "huge.png", PngClaiming(60000, 60000)); }},
        {"PNG header within the budget, tiny file",
         [](auto f) { return Write(f, "large.png", PngClaiming(12000, 8000)); }},
        {"GIF of 3000 frames", [](auto f) { return Write(f, "many.gif", ManyFrameGif(3000)); },
         Outcome::ShowsRed},
        {"named pipe",
         [](auto f) {
             const std::string path = f + "pipe.jpg";
             EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
             return path;
         }},
        {"link loop",
         [](auto f) {
             fs::create_symlink(f + "b.jpg", f + "a.jpg");
             fs::create_symlink(f + "a.jpg", f + "b.jpg");
             return f + "a.jpg";
         }},
        {"text file named .jpg",
         [](auto f) { return Write(f, "notes.jpg", "shopping: milk, eggs, a new wallpaper\n"); }},
        {"JPEG removed between the probe and the load",
         [&](auto f) { return Write(f, "gone.jpg", redJpeg); }, Outcome::Unchanged, true},
        {"bitmap removed before the desktop reads it",
         [&](auto f) { return Write(f, "gone.bmp", Encoded(red, "BMP").toStdString()); },
         Outcome::Unchanged, false, true, true},
        {"JPEG without read permission",
         [&](auto f) {
             const std::string path = Write(f, "private.jpg", redJpeg);
             ::chmod(path.c_str(), 0);
             return path;
         },
         permissionsHold ? Outcome::Unchanged : Outcome::ShowsRed},
    };
    const long peakBefore = PeakResidentKb();
    for (const Row& row : rows)
        run(row);
    // Headers claim gigabytes; the pictures never get them.
    EXPECT_LT(PeakResidentKb() - peakBefore, 256L * 1024);
}

} // namespace
} // namespace zeb
