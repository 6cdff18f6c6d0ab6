#include "platform/desktop/LinuxDesktopService.h"

#include "platform/Folders.h"
#include "platform/SystemColors.h"
#include "platform/desktop/BackendFactory.h"
#include "platform/qt/SavedBitmap.h"

#include <filesystem>
#include <system_error>

namespace zeb {

namespace fs = std::filesystem;

namespace {
// Desktops cache a wallpaper by its file name, so each change gets the other name.
const char* const kCopyNames[2] = {"wallpaper-a.bmp", "wallpaper-b.bmp"};
} // namespace

LinuxDesktopService::LinuxDesktopService(std::unique_ptr<DesktopBackend> backend,
                                         std::string copyFolder)
    : m_backend(backend ? std::move(backend) : BackendFactory::make()),
      m_copyFolder(std::move(copyFolder)) {}

std::string LinuxDesktopService::keepCopy(const std::string& path) {
    const fs::path folder = m_copyFolder.empty() ? DataFolder() : m_copyFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (m_lastCopy < 0) {
        // After a restart, the newer of the two is the one the desktop shows.
        auto a = fs::last_write_time(folder / kCopyNames[0], ec);
        bool haveA = !ec;
        auto b = fs::last_write_time(folder / kCopyNames[1], ec);
        bool haveB = !ec;
        m_lastCopy = haveA && (!haveB || a >= b) ? 0 : 1;
    }
    const int next = 1 - m_lastCopy;
    const fs::path target = folder / kCopyNames[next];
    // Written under a passing name and renamed, so a desktop never reads half a file.
    const fs::path partial = folder / (std::string(kCopyNames[next]) + ".part");
    if (!fs::copy_file(path, partial, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(partial, ec);
        return {};
    }
    fs::rename(partial, target, ec);
    if (ec) {
        fs::remove(partial, ec);
        return {};
    }
    m_lastCopy = next;
    return target.string();
}

bool LinuxDesktopService::setWallpaper(const std::string& path) {
    WallpaperRequest request;
    request.color = DesktopColor();
    if (path.empty()) {
        request.placement = WallpaperPlacement::ColorOnly;
        return m_backend->apply(request);
    }
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    const std::string tile =
        host().registry ? host().registry->value("Control Panel\\Desktop", "TileWallpaper") : "";
    request.placement = tile == "1" ? WallpaperPlacement::Tile : WallpaperPlacement::Center;
    request.file = m_backend->readsFileLater() ? keepCopy(path) : path;
    const bool applied = !request.file.empty() && m_backend->apply(request);
    // A backend that reads the file itself leaves the saved picture unused; it
    // must not stay in memory until the next wallpaper.
    SavedBitmap::forget();
    return applied;
}

} // namespace zeb
