#include "engine/WallpaperApplier.h"

#include "core/Model.h"
#include "engine/BitmapProbe.h"
#include "platform/Folders.h"
#include "platform/PictureSurface.h"
#include "platform/Services.h"
#include "platform/SystemColors.h"
#include "platform/WallpaperLog.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace zeb {
namespace {

// A bitmap that already has the size it would be stretched to is the very picture
// the stretch would make: the desktop takes it as it is, as it takes a centred one,
// rather than a copy decoded and written out pixel for pixel.
bool HasStretchSize(const BitmapFacts& bitmap) {
    if (!host().screen)
        return false;
    const PixelSize size = host().screen->stretchSize();
    if (size.width <= 0 || size.height <= 0)
        return false;
    // A negative height is a bitmap stored top-down.
    return bitmap.Width == size.width &&
           (bitmap.Height == size.height || bitmap.Height == -size.height);
}

// Draws the picture through the two work surfaces into the one the temporary
// bitmap is saved from; that surface, or nullptr. `monitor`, when given, is the
// size to stretch to and to hold the picture in, in place of the screen's.
PictureSurface* DrawTempBitmap(const std::string& path, uint8_t stretch, PixelSize monitor = {}) {
    PictureSurface* offScr = host().picOffScr;
    PictureSurface* wallOffScr = host().picWallOffScr;
    if (!offScr || !wallOffScr || !host().screen)
        return nullptr;
    const PixelSize screen = monitor.width > 0 && monitor.height > 0 ? monitor
                             : stretch == 1                          ? host().screen->stretchSize()
                                                                     : host().screen->screenSize();
    if (screen.width <= 0 || screen.height <= 0)
        return nullptr;

    wallOffScr->move(0, 0);
    wallOffScr->resize(screen.width, screen.height);
    offScr->clear();
    wallOffScr->clear();

    // A picture that is about to be stretched to the screen may be decoded at any
    // size that still covers the screen, which keeps big photographs cheap.
    const bool loaded = stretch == 1 ? offScr->loadPicture(path, screen.width, screen.height)
                                     : offScr->loadPicture(path);
    if (!loaded)
        return nullptr;
    const int w = offScr->width();
    const int h = offScr->height();

    if (stretch == 1) {
        wallOffScr->stretchBlt(0, 0, screen.width, screen.height, *offScr, 0, 0, w, h);
        offScr->clear();
        offScr->move(0, 0);
        offScr->resize(screen.width, screen.height);
        offScr->bitBlt(0, 0, screen.width, screen.height, *wallOffScr, 0, 0);
    } else {
        // The round trip through the screen-sized buffer leaves the picture as it
        // was; tiling or centring it is the desktop's work.
        wallOffScr->bitBlt(0, 0, w, h, *offScr, 0, 0);
        offScr->bitBlt(0, 0, w, h, *wallOffScr, 0, 0);
    }

    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(TempBitmapPath()).parent_path(), ec);
    return offScr;
}

// Ends the temporary bitmap begun on a surface when it goes: nothing reads or
// writes the file after a change until it is whole.
class TempBitmapFinisher {
  public:
    void watch(PictureSurface* surface) { m_surface = surface; }
    ~TempBitmapFinisher() { finish(); }
    bool finish() {
        const bool written = !m_surface || m_surface->finishBitmap();
        m_surface = nullptr;
        return written;
    }

  private:
    PictureSurface* m_surface = nullptr;
};

// Where the desktop puts the picture. A picture stretched to the screen is never
// tiled, whatever the position says.
WallpaperPlacement PlacementOf(const Wallpaper& wallpaper) {
    if (wallpaper.options.Stretch == 1)
        return WallpaperPlacement::Stretch;
    return wallpaper.position == WallPosTile ? WallpaperPlacement::Tile
                                             : WallpaperPlacement::Center;
}

// Hands the request to the desktop with the registry's record of it, and puts the
// record back when the desktop did not take it.
void HandOver(const WallpaperRequest& request, const Wallpaper& wallpaper,
              TempBitmapFinisher& finisher) {
    const uint8_t stretch = wallpaper.options.Stretch;
    const auto read = [](const char* name) {
        return host().registry ? host().registry->value(kDesktopKey, name) : "";
    };
    const std::string previous = read(kTileWallpaperValue);
    const std::string previousStyle = read(kWallpaperStyleValue);
    // The position as it was given, but a stretched picture's is centred.
    WriteRegistryValue(HKEY_CURRENT_USER_ROOT, kDesktopKey, kTileWallpaperValue,
                       std::to_string(stretch == 1 ? 0 : wallpaper.position));
    // The picture is stretched to the primary screen; a monitor of another
    // size needs to know it is to be stretched again, not centred.
    WriteRegistryValue(HKEY_CURRENT_USER_ROOT, kDesktopKey, kWallpaperStyleValue,
                       stretch == 1 ? "2" : "0");
    // A desktop that could not take the picture (a bitmap that turned out
    // cut short, a file gone in the meantime) still shows the old one: the
    // registry must go on describing that one, not half of the new change.
    bool taken = !host().desktop || host().desktop->setWallpaper(request);
    // Nor is a temporary bitmap that could not be written whole a change.
    // A desktop that refused has said why already.
    if (!finisher.finish() && taken) {
        LogWallpaperNotSet({}, TempBitmapPath() + ": could not be written whole");
        taken = false;
    }
    if (!taken) {
        WriteRegistryValue(HKEY_CURRENT_USER_ROOT, kDesktopKey, kTileWallpaperValue, previous);
        WriteRegistryValue(HKEY_CURRENT_USER_ROOT, kDesktopKey, kWallpaperStyleValue,
                           previousStyle);
    }
}

bool HasVariants(const Wallpaper& wallpaper) {
    const auto set = [](const std::string& cell) { return !cell.empty(); };
    return std::any_of(wallpaper.mon.begin(), wallpaper.mon.end(), set) ||
           std::any_of(wallpaper.dark.begin(), wallpaper.dark.end(), set);
}

// Where the picture of monitor or style number `n` is composed: beside the
// temporary bitmap, and removed with it.
std::string VariantBitmapPath(int n) {
    std::string path = TempBitmapPath();
    return path.insert(path.size() - 4, "-" + std::to_string(n));
}

// A wallpaper whose monitors or dark style have pictures of their own: each is
// made a bitmap for its monitor (stretched to that monitor's size when the
// wallpaper is stretched) and the desktop gets them all in one change. False
// when, on the monitors there are, every one shows the wallpaper's own picture in
// both styles: then it is an ordinary change.
bool ApplyVariants(const Wallpaper& wallpaper) {
    std::vector<NamedMonitor> monitors =
        host().screen ? host().screen->monitors() : std::vector<NamedMonitor>{};
    if (monitors.empty())
        monitors.push_back({{0, 0, host().screen ? host().screen->screenSize().width : 0,
                             host().screen ? host().screen->screenSize().height : 0},
                            {}});
    SortMonitorsFromLeft(monitors);
    const SlotPictures pictures{wallpaper.file, wallpaper.mon, wallpaper.dark};
    const PictureExists exists = [](const std::string& p) { return FileExists(p); };
    std::vector<std::string> normal, dark;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        normal.push_back(MonitorPicture(pictures, number, false, exists));
        dark.push_back(MonitorPicture(pictures, number, true, exists));
    }
    const auto own = [&](const std::string& p) { return p == wallpaper.file; };
    if (std::all_of(normal.begin(), normal.end(), own) &&
        std::all_of(dark.begin(), dark.end(), own))
        return false;
    if (!FileExists(wallpaper.file)) {
        LogWallpaperNotSet({}, wallpaper.file + ": no such file");
        return true;
    }

    const uint8_t stretch = wallpaper.options.Stretch;
    std::map<std::pair<std::string, std::pair<int, int>>, std::string> made;
    std::vector<std::string> composed;
    // The bitmap a monitor of `rect` shows `path` from; empty when it cannot be read.
    const auto bitmapFor = [&](const std::string& path, const PixelRect& rect) -> std::string {
        const PixelSize size{rect.width, rect.height};
        const auto key =
            std::pair(path, stretch == 1 ? std::pair(size.width, size.height) : std::pair(0, 0));
        if (auto it = made.find(key); it != made.end())
            return it->second;
        std::string bitmap;
        if (wallpaper.options.TempCopy != 1) {
            const std::optional<BitmapFacts> facts = ProbeBitmap(path);
            if (facts &&
                (stretch != 1 || (facts->Width == size.width &&
                                  (facts->Height == size.height || facts->Height == -size.height))))
                bitmap = path;
        }
        if (bitmap.empty()) {
            PictureSurface* surface = DrawTempBitmap(path, stretch, size);
            const std::string target = VariantBitmapPath(static_cast<int>(composed.size()) + 1);
            if (!surface || !surface->saveBitmap(target, nullptr)) {
                LogWallpaperNotSet({}, path + ": could not be read as a picture and written to " +
                                           target);
                return {};
            }
            composed.push_back(target);
            bitmap = target;
        }
        made.emplace(key, bitmap);
        return bitmap;
    };

    WallpaperRequest request;
    request.color = DesktopColor();
    request.placement = PlacementOf(wallpaper);
    request.lockScreen = model().app.LockSet == 1;
    const bool anyDark = dark != normal;
    for (size_t i = 0; i < monitors.size(); ++i) {
        MonitorWallpaper shown{monitors[i], bitmapFor(normal[i], monitors[i].rect), {}};
        if (anyDark)
            shown.darkFile = bitmapFor(dark[i], monitors[i].rect);
        if (shown.file.empty() || (anyDark && shown.darkFile.empty()))
            return true;
        request.monitors.push_back(std::move(shown));
    }
    request.file = request.monitors.front().file;
    request.darkFile = request.monitors.front().darkFile;
    TempBitmapFinisher finisher;
    HandOver(request, wallpaper, finisher);
    if (model().app.TempDelete == 1) {
        std::error_code ec;
        for (const std::string& file : composed)
            std::filesystem::remove(std::filesystem::path(file), ec);
    }
    return true;
}

// The wallpaper last handed to the desktop, to be put up again in the other style.
Wallpaper& LastWallpaper() {
    static Wallpaper last;
    return last;
}

} // namespace

void ApplyWallpaperForStyle() {
    const Wallpaper& last = LastWallpaper();
    const auto set = [](const std::string& cell) { return !cell.empty(); };
    // A desktop that holds the dark picture switches by itself.
    if (!std::any_of(last.dark.begin(), last.dark.end(), set) || !host().desktop ||
        host().desktop->switchesToDark())
        return;
    ApplyWallpaper(Wallpaper(last));
}

void ApplyWallpaper(const Wallpaper& wallpaper) {
    const std::string& path = wallpaper.file;
    const uint8_t stretch = wallpaper.options.Stretch;
    BusyCursorGuard busy;
    LastWallpaper() = wallpaper;
    try {
        if (HasVariants(wallpaper) && !path.empty() && ApplyVariants(wallpaper))
            return;
        WallpaperRequest request;
        request.color = DesktopColor();
        if (path.empty()) {
            request.placement = WallpaperPlacement::ColorOnly;
            if (model().wall.WMode == WallModeManual && host().desktop)
                host().desktop->setWallpaper(request);
            return;
        }
        if (!FileExists(path)) {
            LogWallpaperNotSet({}, path + ": no such file");
            return;
        }

        bool viaTemp = wallpaper.options.TempCopy == 1;
        if (!viaTemp) {
            const std::optional<BitmapFacts> bitmap = ProbeBitmap(path);
            viaTemp = !bitmap || (stretch == 1 && !HasStretchSize(*bitmap));
        }

        std::string fileToSet = path;
        TempBitmapFinisher finisher;
        if (viaTemp) {
            // A desktop that shows the pixels gets them while the bitmap is still
            // being written; the bitmap is whole before this change ends, whatever
            // happens. Any other desktop is told once it is whole.
            PictureSurface* surface = DrawTempBitmap(path, stretch);
            finisher.watch(surface);
            const bool early = host().desktop && host().desktop->showsPixelsBeforeFile();
            if (!surface) {
                LogWallpaperNotSet({}, path + ": could not be read as a picture");
                return;
            }
            if (!(early ? surface->beginBitmap(TempBitmapPath(), &request.pixels)
                        : surface->saveBitmap(TempBitmapPath(), &request.pixels))) {
                LogWallpaperNotSet({}, path + ": could not be read as a picture and written to " +
                                           TempBitmapPath());
                return;
            }
            fileToSet = TempBitmapPath();
        }
        request.file = fileToSet;
        // The desktop learns the placement from the request; the registry values
        // below are the record of it, which nothing reads back to decide.
        request.placement = PlacementOf(wallpaper);
        request.lockScreen = model().app.LockSet == 1;

        if (viaTemp || FileExists(fileToSet))
            HandOver(request, wallpaper, finisher);

        finisher.finish();
        if (model().app.TempDelete == 1 && viaTemp) {
            std::error_code ec;
            std::filesystem::remove(std::filesystem::path(fileToSet), ec);
        }
    } catch (const std::exception& e) {
        // Whatever was done before the failure stays done; the wallpaper code never
        // shows a message, and the guard puts the cursor back.
        LogWallpaperNotSet({}, path + ": " + e.what());
    } catch (...) {
        LogWallpaperNotSet({}, path + ": an unexpected error");
    }
}

int16_t BuildTempBitmap(const std::string& path, uint8_t stretch, KeptPixels* kept) {
    PictureSurface* surface = DrawTempBitmap(path, stretch);
    return surface && surface->saveBitmap(TempBitmapPath(), kept) ? 1 : 0;
}

void WriteRegistryValue(uint32_t rootKey, const std::string& subKey, const std::string& valueName,
                        const std::string& value) {
    // The registry file holds the current user's values only.
    if (rootKey != HKEY_CURRENT_USER_ROOT || !host().registry)
        return;
    host().registry->setValue(subKey, valueName, value);
}

} // namespace zeb
