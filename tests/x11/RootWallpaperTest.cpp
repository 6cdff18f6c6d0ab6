/*
 * Sends wallpapers through the X11 root-window backend on the test X server and reads the result
 * back through a separate Xlib connection: the root pixels, the pixmap ids published on the root,
 * and whether a replaced pixmap still exists. Each RootWallpaperTest resets the global model and
 * stores the desktop colour 10 20 30 in a temporary registry, so pixels outside a picture must
 * equal Desktop. Most tests go through ApplyWallpaper with the pipeline wired to a
 * LinuxDesktopService. Others call an X11RootBackend directly, and the last one starts its own
 * 16-bit Xvfb.
 */
#include "core/Model.h"
#include "engine/WallpaperApplier.h"
#include "fakes/ChildProcess.h"
#include "fakes/Fakes.h"
#include "fakes/WallpaperPipeline.h"
#include "platform/Folders.h"
#include "platform/RegistryFile.h"
#include "platform/desktop/LinuxDesktopService.h"
#include "platform/desktop/X11RootBackend.h"
#include "platform/picture/JpegDecoder.h"

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

// Xlib's macros (None, Bool, Status) break other headers: it comes last.
// clang-format off
#include "fakes/RootWindow.h"
#include <X11/Xatom.h>
// clang-format on

namespace zeb {
namespace {

// Set by CountError; it is a global because an Xlib error handler is a plain function with no
// context pointer.
int g_xErrors = 0;
// Replaces Xlib's default handler, which would end the process on a BadDrawable; Xlib ignores the
// return value.
int CountError(Display*, XErrorEvent*) {
    ++g_xErrors;
    return 0;
}

// Reads the screen back the way a user sees it, through a connection of its own.
class Screen {
  public:
    // Holds a null display when no server can be reached; SetUp checks for that.
    Screen() : m_display(XOpenDisplay(nullptr)) {}
    Display* get() const { return m_display.get(); }
    Window root() const { return DefaultRootWindow(get()); }
    int width() const { return DisplayWidth(get(), DefaultScreen(get())); }
    int height() const { return DisplayHeight(get(), DefaultScreen(get())); }

    uint32_t pixel(int x, int y) const { return test::RootPixel(get(), x, y); }
    // Returns 0 when the atom was never interned (only_if_exists is True) or the property is not
    // exactly one pixmap-typed item, so a missing wallpaper compares unequal to any real pixmap
    // id.
    Pixmap rootPixmap(const char* atomName) const {
        Atom atom = XInternAtom(get(), atomName, True);
        if (atom == None)
            return 0;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Pixmap result = 0;
        if (XGetWindowProperty(get(), root(), atom, 0, 1, False, XA_PIXMAP, &type, &format, &count,
                               &after, &data) == Success &&
            count == 1)
            result = *reinterpret_cast<Pixmap*>(data);
        if (data)
            XFree(data);
        return result;
    }
    // The first XSync drains errors from earlier requests before the handler is swapped in. The
    // second makes the server answer XGetGeometry, so a BadDrawable arrives while CountError is
    // installed. No error means the id still names a live drawable.
    bool pixmapExists(Pixmap pixmap) const {
        XSync(get(), False);
        auto previous = XSetErrorHandler(&CountError);
        g_xErrors = 0;
        Window rootReturn;
        int x, y;
        unsigned w, h, border, depth;
        XGetGeometry(get(), pixmap, &rootReturn, &x, &y, &w, &h, &border, &depth);
        XSync(get(), False);
        XSetErrorHandler(previous);
        return g_xErrors == 0;
    }

  private:
    test::DisplayPtr m_display;
};

// Channels may move a little through JPEG and resampling.
bool Near(uint32_t a, uint32_t b, int tolerance = 24) {
    // Compares the blue, green and red bytes separately and ignores the top byte; for example
    // 0xe01010 against 0xd0201a passes, being 16, 16 and 10 apart.
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xff) -
                     static_cast<int>((b >> shift) & 0xff)) > tolerance)
            return false;
    }
    return true;
}

// A picture whose every pixel tells where it came from.
uint32_t PatternAt(int x, int y) {
    // Red grows by 30 per column and green by 40 per row, while blue stays fixed: PatternAt(1, 2)
    // is 0x3e6099. Inside the 7 by 5 picture no channel goes past 0xd4.
    return static_cast<uint32_t>(0x20 + 30 * x) << 16 | (0x10 + 40 * y) << 8 | 0x99;
}
constexpr int PatternW = 7, PatternH = 5;
constexpr uint32_t Desktop = 0x0a141e; // "10 20 30"

class RootWallpaperTest : public testing::Test {
  protected:
    // Clears the shared model, stores the background colour that Desktop mirrors, and gives the
    // pipeline the real screen's size.
    void SetUp() override {
        ASSERT_TRUE(m_screen.get()) << "needs the test X server";
        model() = Model{};
        m_registry.setValue("Control Panel\\Colors", "Background", "10 20 30");
        m_pipeline.screen.size = {m_screen.width(), m_screen.height()};
    }
    // Leaves a clean model for whatever test runs next.
    void TearDown() override { model() = Model{}; }

    std::string patternBmp() {
        QImage image(PatternW, PatternH, QImage::Format_RGB32);
        for (int y = 0; y < PatternH; ++y)
            for (int x = 0; x < PatternW; ++x)
                image.setPixel(x, y, PatternAt(x, y));
        const std::string path = m_home.root() + "pattern.bmp";
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return path;
    }

    // m_home comes first because m_registry's path is built from it, and m_pipeline is initialised
    // last from the addresses of m_service and m_registry.
    test::TempHome m_home;
    Screen m_screen;
    LinuxDesktopService m_service{std::make_unique<X11RootBackend>()};
    RegistryFile m_registry{m_home.root() + "registry.ini"};
    test::WallpaperPipeline<> m_pipeline{
        {.desktop = &m_service, .registry = &m_registry}, Rgb{255, 255, 255}, Rgb{10, 20, 30}};
};

// Points well away from the tray host in the top-right corner.
TEST_F(RootWallpaperTest, TiledCentredAndStretchedAsTheScreenShowsThem) {
    const int W = m_screen.width(), H = m_screen.height();
    const std::string bmp = patternBmp();

    ApplyWallpaper({bmp, 1});
    // Tiling repeats the picture from the origin: (7, 5) shows pattern pixel (0, 0) and (13, 9)
    // shows (6, 4).
    for (auto [x, y] : {std::pair{0, 0}, {6, 4}, {7, 5}, {13, 9}, {100, 500}, {W / 2, H - 1}})
        EXPECT_EQ(m_screen.pixel(x, y), PatternAt(x % PatternW, y % PatternH)) << x << "," << y;
    const Pixmap tiled = m_screen.rootPixmap("_XROOTPMAP_ID");
    EXPECT_NE(tiled, 0u);
    // Both root properties must name the same pixmap.
    EXPECT_EQ(m_screen.rootPixmap("ESETROOT_PMAP_ID"), tiled);

    ApplyWallpaper({bmp, 0});
    // On a 1920 by 1080 screen this places the picture's top-left at (956, 537), because integer
    // division drops the half pixel.
    const int left = (W - PatternW) / 2, top = (H - PatternH) / 2;
    EXPECT_EQ(m_screen.pixel(left, top), PatternAt(0, 0));
    EXPECT_EQ(m_screen.pixel(left + PatternW - 1, top + PatternH - 1),
              PatternAt(PatternW - 1, PatternH - 1));
    // One pixel beyond each edge of the centred picture, plus two corner points far from it, must
    // all show the plain desktop colour.
    for (auto [x, y] : {std::pair{0, 0},
                        {left - 1, top},
                        {left + PatternW, top},
                        {left, top - 1},
                        {left, top + PatternH},
                        {10, H - 1}})
        EXPECT_EQ(m_screen.pixel(x, y), Desktop) << x << "," << y;
    const Pixmap centred = m_screen.rootPixmap("_XROOTPMAP_ID");
    // Each apply publishes a new pixmap id.
    EXPECT_NE(centred, tiled);
    EXPECT_FALSE(m_screen.pixmapExists(tiled)) << "the previous wallpaper pixmap is kept";
    EXPECT_TRUE(m_screen.pixmapExists(centred));

    // Left half red, right half blue, stretched over the whole screen.
    QImage halves(32, 18, QImage::Format_RGB32);
    // Columns 16 to 31 are written over in blue, so the boundary falls exactly at the picture's
    // middle once it is stretched.
    halves.fill(QColor(0xe0, 0x10, 0x10));
    for (int y = 0; y < 18; ++y)
        for (int x = 16; x < 32; ++x)
            halves.setPixel(x, y, qRgb(0x10, 0x10, 0xe0));
    const std::string jpeg = m_home.root() + "halves.jpg";
    ASSERT_TRUE(halves.save(QString::fromStdString(jpeg), "JPEG", 95));
    model().app.TempDelete = 1;
    ApplyWallpaper({jpeg, 1, {.Stretch = 1}});
    // Sample points stay at least 80 pixels from the middle, where resampling blends the two
    // colours.
    for (auto [x, y] : {std::pair{0, 0}, {0, H - 1}, {W / 4, H / 2}, {W / 2 - 80, 200}})
        EXPECT_TRUE(Near(m_screen.pixel(x, y), 0xe01010))
            << x << "," << y << std::hex << " " << m_screen.pixel(x, y);
    for (auto [x, y] : {std::pair{W - 1, H - 1}, {3 * W / 4, H / 2}, {W / 2 + 80, H - 200}})
        EXPECT_TRUE(Near(m_screen.pixel(x, y), 0x1010e0))
            << x << "," << y << std::hex << " " << m_screen.pixel(x, y);
    // After the stretch, the centred wallpaper's pixmap is freed as well.
    EXPECT_FALSE(m_screen.pixmapExists(centred));
}

// A picture that already has the screen's size looks the same stretched as
// centred, and leaves the same temporary bitmap behind, or none.
TEST_F(RootWallpaperTest, StretchedToItsOwnSizeIsTheCentredPicture) {
    const int W = m_screen.width(), H = m_screen.height();
    QImage picture(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            picture.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x / 8 + y / 8) & 0xff));
    // The published wallpaper itself: the root window would also show the tray
    // host, which may be repainting its own background just then.
    const auto whole = [&] {
        // Reads the whole pixmap at the screen's size; if no pixmap is published, the result is
        // all black.
        const Pixmap wallpaper = m_screen.rootPixmap("_XROOTPMAP_ID");
        XImage* image = wallpaper
                            ? XGetImage(m_screen.get(), wallpaper, 0, 0, W, H, AllPlanes, ZPixmap)
                            : nullptr;
        QImage shown(W, H, QImage::Format_RGB32);
        for (int y = 0; image && y < H; ++y)
            for (int x = 0; x < W; ++x)
                shown.setPixel(x, y, 0xff000000 | (XGetPixel(image, x, y) & 0xffffff));
        if (image)
            XDestroyImage(image);
        else
            shown.fill(Qt::black);
        return shown;
    };
    for (auto [format, name] :
         {std::pair{"BMP", "screen.bmp"}, {"JPEG", "screen.jpg"}, {"PNG", "screen.png"}}) {
        SCOPED_TRACE(format);
        const std::string path = m_home.root() + name;
        ASSERT_TRUE(picture.save(QString::fromStdString(path), format, 95));
        QImage shown[2];
        std::string temp[2];
        for (uint8_t stretch : {0, 1}) {
            // Removing the temporary bitmap first means any file found afterwards was written by
            // this apply.
            std::filesystem::remove(TempBitmapPath());
            ApplyWallpaper({path, 0, {.Stretch = stretch}});
            shown[stretch] = whole();
            // "(none)" stands for a missing file, so both runs can be compared as strings either
            // way.
            temp[stretch] = std::filesystem::exists(TempBitmapPath())
                                ? test::ReadBytes(TempBitmapPath())
                                : std::string("(none)");
        }
        EXPECT_TRUE(shown[0] == shown[1]) << "the screen differs";
        EXPECT_TRUE(temp[0] == temp[1]) << "the temporary bitmap differs";
        // A temporary bitmap is expected for JPEG and PNG, and none for BMP.
        EXPECT_EQ(temp[0] == "(none)", std::string(format) == "BMP");
        // The centre pixel is compared with the source only within tolerance, because JPEG is
        // lossy.
        EXPECT_TRUE(Near(shown[1].pixel(W / 2, H / 2), picture.pixel(W / 2, H / 2)));
    }
}

// A JPEG larger than the screen is never whole in memory: the screen gets the
// parts it shows, which must be exactly the picture's pixels there.
TEST_F(RootWallpaperTest, APictureLargerThanTheScreenShowsItsOwnPixels) {
    const int W = m_screen.width(), H = m_screen.height();
    // One pixel more than an even overhang, so the centring's rounding shows.
    const int w = W + 181, h = H + 221;
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x / 8 + y / 8) & 0xff));
    const std::string jpeg = m_home.root() + "large.jpg";
    ASSERT_TRUE(picture.save(QString::fromStdString(jpeg), "JPEG", 95));
    QImage decoded;
    // Reference pixels come from the project's own full decode of the JPEG, so the comparisons
    // below can be exact despite lossy coding.
    ASSERT_EQ(JpegDecoder::decode(
                  jpeg, 0, 0, [](int, int) { return true; }, decoded),
              PictureResult::Decoded);
    const auto at = [&](int x, int y) { return decoded.pixel(x, y) & 0xffffff; };

    ApplyWallpaper({jpeg, 1});
    // With tiling, the temporary bitmap keeps the picture's full size rather than being cut to the
    // screen.
    EXPECT_EQ(QImage(QString::fromStdString(TempBitmapPath())).size(), QSize(w, h));
    // A picture larger than the screen is tiled from the origin, so each screen pixel is the
    // picture's pixel at the same place.
    for (auto [x, y] : {std::pair{0, 0}, {W - 1, 200}, {W / 2, H / 2}, {17, H - 1}, {W - 1, H - 1}})
        EXPECT_EQ(m_screen.pixel(x, y), at(x, y)) << x << "," << y;

    // Shown while its bitmap was still being written, which is whole all the same.
    ApplyWallpaper({jpeg, 0});
    const int sx = 90, sy = 110; // (W - w) / 2 and (H - h) / 2, rounded toward zero
    // Centring shifts the picture by (sx, sy): the overhangs of 181 and 221 halve to 90.5 and
    // 110.5, so screen pixel (0, 0) is decoded pixel (90, 110).
    for (auto [x, y] : {std::pair{0, 0}, {W - 1, 200}, {W / 2, H / 2}, {17, H - 1}, {W - 1, H - 1}})
        EXPECT_EQ(m_screen.pixel(x, y), at(x + sx, y + sy)) << x << "," << y;
    const QImage written(QString::fromStdString(TempBitmapPath()));
    ASSERT_EQ(written.size(), QSize(w, h));
    // The bottom-right corner lies outside what the screen shows, so it proves the bitmap was
    // written to the end.
    EXPECT_EQ(written.pixel(w - 1, h - 1) & 0xffffff, at(w - 1, h - 1));
}

// A big picture goes on the screen as soon as the rows the screen shows are
// decoded. One whose end turns out cut off after that comes off again: the
// wallpaper before it is back, and the registry and the temporary bitmap never
// describe the broken one.
TEST_F(RootWallpaperTest, ABigPictureCutBelowWhatTheScreenShowsComesOffAgain) {
    const int W = m_screen.width(), H = m_screen.height();
    // The picture is three screens tall, so its centred part covers rows H to 2H.
    const int w = W + 64, h = 3 * H;
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, qRgb(x & 0xff, y & 0xff, 0x40));
    const std::string whole = m_home.root() + "whole.jpg";
    ASSERT_TRUE(picture.save(QString::fromStdString(whole), "JPEG", 90));
    // The centred part ends two thirds down; the cut comes well after it.
    const std::string bytes = test::ReadBytes(whole);
    const std::string cut = m_home.root() + "cut.jpg";
    // Keeps the first 90% of the file's bytes.
    test::WriteBytes(cut, bytes.substr(0, bytes.size() * 9 / 10));
    QImage decoded;
    // Confirms that the cut file really fails to decode, so the test cannot pass on a whole
    // picture.
    ASSERT_NE(JpegDecoder::decode(
                  cut, 0, 0, [](int, int) { return true; }, decoded),
              PictureResult::Decoded);

    // The tiled pattern gives a known wallpaper for the failed apply to return to.
    ApplyWallpaper({patternBmp(), 1});
    const std::string olderTemp = "an older temporary bitmap";
    // These marker contents must survive the failed apply unchanged.
    test::WriteBytes(TempBitmapPath(), olderTemp);
    Display* d = m_screen.get();
    const Atom rootPixmap = XInternAtom(d, "_XROOTPMAP_ID", False);
    XSelectInput(d, m_screen.root(), PropertyChangeMask);
    // Discarding the events already queued means only property changes from the next apply are
    // counted.
    XSync(d, True);

    ApplyWallpaper({cut, 0});
    XSync(d, False);
    int published = 0;
    // Each PropertyNotify for _XROOTPMAP_ID counts as one publication.
    while (XPending(d)) {
        XEvent event;
        XNextEvent(d, &event);
        published += event.type == PropertyNotify && event.xproperty.atom == rootPixmap;
    }
    EXPECT_EQ(published, 2) << "shown before its end was read, then taken back";
    for (auto [x, y] : {std::pair{0, 0}, {W / 2, H / 2}, {W - 1, H - 1}})
        EXPECT_EQ(m_screen.pixel(x, y), PatternAt(x % PatternW, y % PatternH)) << x << "," << y;
    // The registry still holds the tiled pattern's setting.
    EXPECT_EQ(m_registry.value("Control Panel\\Desktop", "TileWallpaper"), "1");
    EXPECT_EQ(test::ReadBytes(TempBitmapPath()), olderTemp);
}

// Today's formats, each made by its own encoder, tiled over the root.
TEST_F(RootWallpaperTest, WebpAvifHeicAndJpegXlWallpapersReachTheScreen) {
    // The picture has four flat quadrants of 32 by 24: red, blue, yellow and dark grey.
    constexpr int w = 64, h = 48;
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y,
                             x < w / 2 ? (y < h / 2 ? 0xdc1e1e : 0xf0f028)
                                       : (y < h / 2 ? 0x1e1edc : 0x282828));
    const std::string png = m_home.root() + "quadrants.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(png), "PNG"));
    // Each encoder gets the output path appended last: after -o for cwebp and heif-enc, and as a
    // positional argument for avifenc and cjxl.
    const struct {
        const char* ext;
        std::vector<std::string> encode;
    } cases[] = {
        {"webp", {"cwebp", "-quiet", "-q", "95", png, "-o"}},
        {"avif", {"avifenc", "-s", "10", png}},
        {"heic", {"heif-enc", "-q", "95", png, "-o"}},
        {"jxl", {"cjxl", "-d", "0.5", png}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        const std::string path = m_home.root() + "wallpaper." + c.ext;
        std::vector<std::string> encode = c.encode;
        encode.push_back(path);
        ASSERT_TRUE(test::RunProgram(encode, nullptr, std::chrono::seconds(60)));
        // Putting the pattern back first makes each format replace a different wallpaper.
        ApplyWallpaper({patternBmp(), 1});
        // Tiled from the origin, the sample points map to tile pixels as follows: (104, 10) is
        // (40, 10), top-right blue; (12, 126) is (12, 30), bottom-left yellow; (688, 372) is (48,
        // 36), bottom-right grey; (1296, 732) is (16, 12), top-left red again.
        ApplyWallpaper({path, 1});
        // Well inside each quadrant, where lossy coding keeps the colour.
        for (auto [x, y] : {std::pair{8, 8},
                            {w + 40, 10},
                            {12, 2 * h + 30},
                            {w * 10 + 48, h * 7 + 36},
                            {w * 20 + 16, h * 15 + 12}})
            EXPECT_TRUE(Near(m_screen.pixel(x, y), picture.pixel(x % w, y % h) & 0xffffff))
                << x << "," << y << std::hex << " " << m_screen.pixel(x, y);
    }
}

TEST_F(RootWallpaperTest, NoPictureShowsTheDesktopColourAndFreesThePicture) {
    ApplyWallpaper({patternBmp(), 1});
    const Pixmap before = m_screen.rootPixmap("_XROOTPMAP_ID");
    model().wall.WMode = 2;
    // With an empty path, only the desktop colour is left on the screen.
    ApplyWallpaper({"", 1});
    for (auto [x, y] : {std::pair{0, 0}, {500, 500}, {10, m_screen.height() - 1}})
        EXPECT_EQ(m_screen.pixel(x, y), Desktop);
    // The pixmap of the previous wallpaper must be freed.
    EXPECT_FALSE(m_screen.pixmapExists(before));
}

// The same pictures through a shared-memory segment instead of the connection.
TEST_F(RootWallpaperTest, WithSharedMemoryTheScreenIsTheSame) {
    const int W = m_screen.width(), H = m_screen.height();
    const std::string bmp = patternBmp();
    // Built directly, so the apply skips the pipeline and registry and uses the placement and
    // colour exactly as given.
    X11RootBackend backend({}, true);
    ASSERT_TRUE(backend.apply({bmp, WallpaperPlacement::Tile, Rgb{10, 20, 30}}))
        << backend.lastError();
    for (auto [x, y] : {std::pair{0, 0}, {13, 9}, {100, 500}, {W / 2, H - 1}})
        EXPECT_EQ(m_screen.pixel(x, y), PatternAt(x % PatternW, y % PatternH)) << x << "," << y;
    ASSERT_TRUE(backend.apply({bmp, WallpaperPlacement::Center, Rgb{10, 20, 30}}))
        << backend.lastError();
    const int left = (W - PatternW) / 2, top = (H - PatternH) / 2;
    // An interior pixel (3, 2) of the centred picture, with the pixel just left of the picture
    // showing the desktop colour.
    EXPECT_EQ(m_screen.pixel(left + 3, top + 2), PatternAt(3, 2));
    EXPECT_EQ(m_screen.pixel(left - 1, top), Desktop);
}

// A wallpaper that cannot be read leaves the screen and the root pixmap alone.
TEST_F(RootWallpaperTest, UnreadableFileChangesNothing) {
    ApplyWallpaper({patternBmp(), 1});
    const Pixmap before = m_screen.rootPixmap("_XROOTPMAP_ID");
    const std::string bad = m_home.root() + "bad.bmp";
    // Begins with BMP's "BM" signature but holds no valid header.
    test::WriteBytes(bad, "BM not really a bitmap");
    X11RootBackend backend;
    // The apply must fail and also set lastError.
    EXPECT_FALSE(backend.apply({bad, WallpaperPlacement::Tile, Rgb{}}));
    EXPECT_FALSE(backend.lastError().empty());
    EXPECT_EQ(m_screen.rootPixmap("_XROOTPMAP_ID"), before);
    EXPECT_EQ(m_screen.pixel(0, 0), PatternAt(0, 0));
}

// A 16-bit server is refused with a reason instead of getting garbled pixels.
TEST(RootWallpaperDepthTest, ShallowVisualIsAClearFailure) {
    // Starts a private 16-bit server; -displayfd 1 makes Xvfb print its display number and a
    // newline on stdout.
    test::ChildProcess xvfb(
        {"Xvfb", "-screen", "0", "64x48x16", "-nolisten", "tcp", "-noreset", "-displayfd", "1"},
        true);
    ASSERT_TRUE(xvfb.started());
    std::string number;
    // Polls up to 200 times at 25 ms, five seconds in all, until the whole line has arrived.
    for (int i = 0; i < 200 && number.find('\n') == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        number = xvfb.output();
    }
    ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb gave no display number";
    // Connects to that server as ":N".
    X11RootBackend backend(":" + number.substr(0, number.find('\n')));
    // Even a plain colour is refused on this visual, and the error text names TrueColor.
    EXPECT_FALSE(backend.apply({"", WallpaperPlacement::ColorOnly, Rgb{1, 2, 3}}));
    EXPECT_NE(backend.lastError().find("TrueColor"), std::string::npos) << backend.lastError();
}

} // namespace
} // namespace zeb
