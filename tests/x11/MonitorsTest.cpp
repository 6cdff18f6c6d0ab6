/*
 * The real wallpaper applier and LinuxDesktopService run against a private X server with two
 * side-by-side monitors, and the tests read root-window pixels back to see where each picture
 * landed. SetUp builds the monitors, opens a display for reading pixels, resets the model, writes
 * the desktop colour to a registry file and installs a ScopedHost that routes the applier to these
 * objects. TearDown resets the model again. Test pictures are gradients, so every pixel tells
 * which source pixel it came from. The cases cover tiling, centring and stretching per monitor, a
 * picture for each monitor with fallback, a random pick per monitor, and the redraw after a layout
 * change.
 */
#include "core/Model.h"
#include "engine/RandomRotation.h"
#include "engine/WallpaperApplier.h"
#include "fakes/Fakes.h"
#include "fakes/PrivateXServer.h"
#include "platform/Folders.h"
#include "platform/RegistryFile.h"
#include "platform/desktop/LinuxDesktopService.h"
#include "platform/desktop/X11RootBackend.h"
#include "platform/picture/ImageSurface.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

// Xlib's macros (None, Bool, Status) break other headers: it comes last.
#include "fakes/RootWindow.h"

namespace zeb {
namespace {

// SetUp writes the same background colour to the registry, so every root pixel that no picture
// covers should read this value.
constexpr uint32_t Desktop = 0x0a141e; // "10 20 30"
constexpr int PictureW = 400, PictureH = 300;

// Every pixel of the picture tells where it came from, and neighbours differ
// little, so a stretched copy can be checked where it lands.
uint32_t Gradient(int x, int y) {
    // Red grows with x, green with y, and blue is fixed at 0x99. For example, (399, 299) gives
    // 0xffff99 and (200, 150) gives 0x7f7f99.
    return static_cast<uint32_t>(x * 255 / (PictureW - 1)) << 16 |
           static_cast<uint32_t>(y * 255 / (PictureH - 1)) << 8 | 0x99;
}

// Compares blue, green and red separately; one channel more than `tolerance` apart fails the
// comparison, which absorbs the smoothing of a scaled copy.
bool Near(uint32_t a, uint32_t b, int tolerance = 12) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xff) -
                     static_cast<int>((b >> shift) & 0xff)) > tolerance)
            return false;
    }
    return true;
}

// Two monitors of different sizes side by side, as a desktop has them: A is
// 1280x1024 at the left (the primary, being first), B 1920x1080 at its right;
// the root below A shows neither.
class MonitorsTest : public testing::Test {
  protected:
    static constexpr QRect A{0, 0, 1280, 1024};
    static constexpr QRect B{1280, 0, 1920, 1080};

    // A failed ASSERT here ends the test before its body runs, so no test runs without both
    // monitors and a display.
    void SetUp() override {
        ASSERT_TRUE(m_server.ok()) << "cannot start Xvfb";
        ASSERT_TRUE(m_server.setMonitor("A", 1280, 1024, 0, 0));
        ASSERT_TRUE(m_server.setMonitor("B", 1920, 1080, 1280, 0, "screen"));
        m_display.reset(XOpenDisplay(m_server.name().c_str()));
        ASSERT_TRUE(m_display);
        model() = Model{};
        m_registry = std::make_unique<RegistryFile>(m_home.root() + "registry.ini");
        m_registry->setValue("Control Panel\\Colors", "Background", "10 20 30");
        m_service = std::make_unique<LinuxDesktopService>(
            std::make_unique<X11RootBackend>(m_server.name()), m_home.root() + "copies/");
        // Declared last among the members, m_host is destroyed first, before the service, registry
        // and surfaces it points to.
        m_host = std::make_unique<ScopedHost>(Host{.screen = &m_primary,
                                                   .desktop = m_service.get(),
                                                   .registry = m_registry.get(),
                                                   .cursor = &m_cursor,
                                                   .picOffScr = &m_offScr,
                                                   .picWallOffScr = &m_wallOffScr});
    }
    // Clears the global model so that no test sees the slots or flags of the previous one.
    void TearDown() override { model() = Model{}; }

    std::string gradientBmp() {
        QImage image(PictureW, PictureH, QImage::Format_RGB32);
        for (int y = 0; y < PictureH; ++y)
            for (int x = 0; x < PictureW; ++x)
                image.setPixel(x, y, Gradient(x, y));
        const std::string path = m_home.root() + "gradient.bmp";
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return path;
    }
    // Reads the pixel through this fixture's own display connection, not through the service's
    // backend.
    uint32_t pixel(int x, int y) { return test::RootPixel(m_display.get(), x, y); }

    test::TempHome m_home;
    // 3200 is A's 1280 plus B's 1920, and 1080 is B's height, which leaves the strip y = 1024–1079
    // under A outside both monitors.
    test::PrivateXServer m_server{3200, 1080};
    test::DisplayPtr m_display;
    // The primary screen is A's size; a stretched picture's temporary bitmap is expected to match
    // it.
    test::FixedScreen m_primary{1280, 1024};
    test::RecordingCursor m_cursor;
    ImageSurface m_offScr{Rgb{255, 255, 255}, true};
    ImageSurface m_wallOffScr{Rgb{10, 20, 30}, false};
    std::unique_ptr<RegistryFile> m_registry;
    std::unique_ptr<LinuxDesktopService> m_service;
    std::unique_ptr<ScopedHost> m_host;
};

TEST_F(MonitorsTest, EachMonitorShowsThePictureInItsOwnRectangle) {
    const std::string bmp = gradientBmp();
    struct Spot {
        int x, y;
        uint32_t expected;
    };
    // For A this gives (440, 362), and for B (1280 + 760, 390) = (2040, 390).
    const auto centredIn = [](QRect m) {
        return QPoint(m.x() + (m.width() - PictureW) / 2, m.y() + (m.height() - PictureH) / 2);
    };
    const QPoint a = centredIn(A), b = centredIn(B);
    struct Case {
        const char* name;
        uint8_t position, stretch;
        std::vector<Spot> exact;
        std::vector<Spot> near;
    };
    // Tiles start at each monitor's top-left, so (401, 302) is source (1, 2), and B's x of 1280 +
    // 801 is source x 1. Stretching maps A's 1280 x 1024 and B's 1920 x 1080 onto 400 x 300, so
    // A's (640, 512) and B's (960, 540) both land near source (200, 150). These spots are compared
    // with Near rather than for equality.
    const std::vector<Case> cases = {
        {"tiled from each monitor's top-left",
         1,
         0,
         {{0, 0, Gradient(0, 0)},
          {401, 302, Gradient(1, 2)},
          {1279, 1023, Gradient(1279 % 400, 1023 % 300)},
          {1280, 0, Gradient(0, 0)},
          {1280 + 801, 301, Gradient(1, 1)},
          {3199, 1079, Gradient(1919 % 400, 1079 % 300)},
          {100, 1050, Desktop}},
         {}},
        {"centred in each monitor",
         0,
         0,
         {{a.x(), a.y(), Gradient(0, 0)},
          {a.x() + 399, a.y() + 299, Gradient(399, 299)},
          {a.x() - 1, a.y(), Desktop},
          {b.x(), b.y(), Gradient(0, 0)},
          {b.x() + 399, b.y() + 299, Gradient(399, 299)},
          {b.x() - 1, b.y() + 10, Desktop},
          {b.x() + 400, b.y() + 10, Desktop},
          {1280, 0, Desktop},
          {1279, 1023, Desktop},
          {100, 1050, Desktop}},
         {}},
        {"stretched to each monitor",
         1,
         1,
         {{100, 1050, Desktop}, {1279, 1024, Desktop}},
         {{0, 0, Gradient(0, 0)},
          {640, 512, Gradient(200, 150)},
          {1279, 1023, Gradient(399, 299)},
          {1280, 0, Gradient(0, 0)},
          {1280 + 960, 540, Gradient(200, 150)},
          {1280 + 480, 810, Gradient(100, 225)},
          {3199, 1079, Gradient(399, 299)}}},
    };
    // Each case is applied over the previous one, so the desktop-coloured spots also prove that
    // the earlier picture was fully replaced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyWallpaper({bmp, c.position, {.Stretch = c.stretch}});
        for (const Spot& s : c.exact)
            EXPECT_EQ(pixel(s.x, s.y), s.expected) << s.x << "," << s.y;
        for (const Spot& s : c.near)
            EXPECT_TRUE(Near(pixel(s.x, s.y), s.expected))
                << s.x << "," << s.y << std::hex << " " << pixel(s.x, s.y) << " " << s.expected;
    }
    // The temporary bitmap of a stretched picture is the primary screen's size.
    EXPECT_EQ(QImage(QString::fromStdString(TempBitmapPath())).size(), QSize(1280, 1024));
}

// A slot with a picture of its own for monitor 2: A (the leftmost, though the
// desktop lists it second) shows the slot's picture and B its own, placed in its
// own rectangle; once B's picture is gone, B falls back to monitor 1's. The
// picture for the dark style is not shown in the light one.
TEST_F(MonitorsTest, EachMonitorShowsItsOwnPictureAndAVanishedOneFallsBack) {
    // The layout lists B first; the expectations below still give A the slot's own picture and B
    // the monitor-2 file.
    m_primary.layout = {{{B.x(), B.y(), B.width(), B.height()}, "B"},
                        {{A.x(), A.y(), A.width(), A.height()}, "A"}};
    const auto solid = [&](const char* name, const char* format, QRgb color) {
        QImage image(PictureW, PictureH, QImage::Format_RGB32);
        image.fill(color);
        const std::string path = m_home.root() + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path), format));
        return path;
    };
    const std::string red = solid("red.bmp", "BMP", 0xff0000);
    const std::string green = solid("green.png", "PNG", 0x00ff00);
    const std::string blue = solid("blue.png", "PNG", 0x0000ff);
    Wallpaper wallpaper{red, 0, {}};
    MonFileOf(wallpaper.mon, 2) = green;
    DarkFileOf(wallpaper.dark, 2) = blue;

    ApplyWallpaper(wallpaper);
    EXPECT_EQ(pixel(A.center().x(), A.center().y()), 0xff0000u);
    EXPECT_EQ(pixel(B.center().x(), B.center().y()), 0x00ff00u);
    // B's picture is 400 x 300 and centred, so a point 10 pixels inside B's corner lies outside
    // it.
    EXPECT_EQ(pixel(B.x() + 10, B.y() + 10), Desktop) << "centred in B, not stretched";

    wallpaper.options.Stretch = 1;
    ApplyWallpaper(wallpaper);
    for (const QPoint p : {B.topLeft(), B.bottomRight(), B.center()})
        EXPECT_EQ(pixel(p.x(), p.y()), 0x00ff00u) << p.x() << "," << p.y();
    for (const QPoint p : {A.topLeft(), A.bottomRight()})
        EXPECT_EQ(pixel(p.x(), p.y()), 0xff0000u) << p.x() << "," << p.y();
    EXPECT_EQ(pixel(100, 1050), Desktop);

    // With monitor 2's file gone, B must show the slot's picture rather than its old one or the
    // bare desktop.
    std::filesystem::remove(green);
    ApplyWallpaper(wallpaper);
    EXPECT_EQ(pixel(B.center().x(), B.center().y()), 0xff0000u);
}

// The random mode picking per monitor: two monitors, two pictures in the list,
// and each monitor shows another one.
TEST_F(MonitorsTest, ARandomPickPerMonitorShowsADifferentPictureOnEach) {
    m_primary.layout = {{{A.x(), A.y(), A.width(), A.height()}, "A"},
                        {{B.x(), B.y(), B.width(), B.height()}, "B"}};
    std::vector<std::string> files;
    for (const auto& [name, color] : {std::pair("red.bmp", 0xff0000u), {"green.bmp", 0x00ff00u}}) {
        QImage image(PictureW, PictureH, QImage::Format_RGB32);
        image.fill(color);
        files.push_back(m_home.root() + name);
        ASSERT_TRUE(image.save(QString::fromStdString(files.back()), "BMP"));
    }
    RandomSettings& wr = model().wall.WR;
    // WRMonSel = 1 asks for one pick for each monitor from the two-file list, and WRInterval = 0
    // keeps any delay out of the single advance().
    wr.WRMode = RandomSourceList;
    wr.list.WRRgFileName = files;
    wr.list.WRRgFileNum = 2;
    wr.WRMonSel = 1;
    wr.WRInterval = 0;
    for (const int first : {0, 1}) {
        // The injected chooser always returns `first`; the expectations show that A gets that file
        // and B the other one.
        RandomRotation rotation(model(), {}, [first](int) { return first; });
        rotation.advance();
        const uint32_t a = pixel(A.center().x(), A.center().y());
        const uint32_t b = pixel(B.center().x(), B.center().y());
        EXPECT_EQ(a, first == 0 ? 0xff0000u : 0x00ff00u);
        EXPECT_EQ(b, first == 0 ? 0x00ff00u : 0xff0000u);
    }
}

// The temporary bitmap is deleted right after the change, yet the picture is
// drawn again for the new layout: once for each change, and not without one.
TEST_F(MonitorsTest, AChangedLayoutRedrawsTheWallpaperInForceOnce) {
    // With TempDelete on, the temporary bitmap is removed after the change, so any later redraw
    // must rebuild the picture from the source file.
    model().app.TempDelete = 1;
    ApplyWallpaper({gradientBmp(), 0, {.TempCopy = 1}});
    ASSERT_FALSE(std::filesystem::exists(TempBitmapPath()));
    const QPoint aMiddle = A.center(), bMiddle = B.center();
    ASSERT_NE(pixel(aMiddle.x(), aMiddle.y()), Desktop);
    // Without a layout change the call reports false, which shows that the picture is not redrawn.
    EXPECT_FALSE(m_service->screenLayoutChanged()) << "redrawn with no change";

    // Removing A changes the layout once: the first call redraws the picture, leaving A's old area
    // showing the desktop colour, and the second call finds nothing to redo.
    ASSERT_TRUE(m_server.delMonitor("A"));
    EXPECT_TRUE(m_service->screenLayoutChanged());
    EXPECT_EQ(pixel(aMiddle.x(), aMiddle.y()), Desktop);
    EXPECT_NE(pixel(bMiddle.x(), bMiddle.y()), Desktop);
    EXPECT_FALSE(m_service->screenLayoutChanged()) << "redrawn twice for one change";

    ASSERT_TRUE(m_server.setMonitor("A", 1280, 1024, 0, 0));
    EXPECT_TRUE(m_service->screenLayoutChanged());
    // A's centre (639, 511) minus (199, 149) is (440, 362), the top-left of the 400 x 300 picture
    // centred in A, so the redraw centres it again.
    EXPECT_EQ(pixel(aMiddle.x() - 199, aMiddle.y() - 149), Gradient(0, 0));
    EXPECT_EQ(pixel(bMiddle.x() - 199, bMiddle.y() - 149), Gradient(0, 0));
}

} // namespace
} // namespace zeb
