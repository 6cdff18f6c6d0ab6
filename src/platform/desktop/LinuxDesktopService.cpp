#include "platform/desktop/LinuxDesktopService.h"

#include "platform/Folders.h"
#include "platform/WallpaperLog.h"
#include "platform/desktop/BackendFactory.h"
#include "platform/desktop/LockScreen.h"
#include "platform/picture/SavedBitmap.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

namespace zeb {

namespace fs = std::filesystem;

namespace {

// Desktops reload the wallpaper only when a setting changes: told the name they
// hold already, they keep showing the old picture. That name may come from this
// run, an earlier one, a cleared data folder or another desktop of the same
// account, so no name is ever given twice: each copy gets one of its own.
const std::string kCopyPrefix = "wallpaper-";
const std::string kCopySuffix = ".bmp";
const std::string kPartSuffix = ".part";

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool IsCopyName(const std::string& name) {
    if (name.rfind(kCopyPrefix, 0) != 0)
        return false;
    return EndsWith(name, kCopySuffix) || EndsWith(name, kCopySuffix + kPartSuffix);
}

std::string FreshCopyName() {
    static std::random_device source;
    static std::mt19937_64 mix(
        (static_cast<uint64_t>(source()) << 32) ^ source() ^
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(mix()));
    return kCopyPrefix + text + kCopySuffix;
}

} // namespace

LinuxDesktopService::LinuxDesktopService(std::unique_ptr<DesktopBackend> backend,
                                         std::string copyFolder)
    : m_backend(backend ? std::move(backend) : BackendFactory::make()),
      m_copyFolder(std::move(copyFolder)) {}

std::string LinuxDesktopService::keepCopy(const std::string& path, bool link) {
    const fs::path folder = m_copyFolder.empty() ? DataFolder() : m_copyFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::path target;
    do {
        target = folder / FreshCopyName();
    } while (fs::exists(target, ec) || target.string() == m_shown);
    if (link) {
        // Costs nothing however big the picture, and outlives the deletion of
        // the temporary bitmap; on another file system there is no link.
        fs::create_hard_link(path, target, ec);
        if (ec)
            return {};
    } else {
        // Written under a passing name and renamed, so a desktop never reads half a file.
        const fs::path partial = target.string() + kPartSuffix;
        if (!fs::copy_file(path, partial, fs::copy_options::overwrite_existing, ec)) {
            fs::remove(partial, ec);
            return {};
        }
        fs::rename(partial, target, ec);
        if (ec) {
            fs::remove(partial, ec);
            return {};
        }
    }
    dropOldCopies(folder.string(), target.string());
    return target.string();
}

// Keeps the new copy and the one the desktop shows until it has switched (it may
// still be reading it); every older copy goes, so they never pile up.
void LinuxDesktopService::dropOldCopies(const std::string& folder, const std::string& fresh) {
    std::error_code ec;
    std::vector<fs::path> copies;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (IsCopyName(it->path().filename().string()))
            copies.push_back(it->path());
    }
    fs::path shown = m_shown;
    if (shown.empty()) {
        // After a start, the newest earlier copy is the likeliest on screen.
        fs::file_time_type newest = fs::file_time_type::min();
        for (const fs::path& p : copies) {
            if (p == fresh || EndsWith(p.string(), kPartSuffix))
                continue;
            const auto when = fs::last_write_time(p, ec);
            if (!ec && (shown.empty() || when > newest)) {
                newest = when;
                shown = p;
            }
        }
    }
    for (const fs::path& p : copies) {
        if (p != fresh && p != shown)
            fs::remove(p, ec);
    }
}

// Every failure to tell the desktop leaves its reason in the log.
bool LinuxDesktopService::tell(const WallpaperRequest& request) {
    return m_backend->apply(request) || refuse(m_backend->lastError());
}

bool LinuxDesktopService::refuse(const std::string& why) {
    LogWallpaperNotSet(m_backend->name(), why);
    return false;
}

bool LinuxDesktopService::setWallpaper(const WallpaperRequest& wanted) {
    WallpaperRequest request = wanted;
    if (request.file.empty() || request.placement == WallpaperPlacement::ColorOnly) {
        request.file.clear();
        request.placement = WallpaperPlacement::ColorOnly;
        request.pixels.reset();
        const bool applied = tell(request);
        if (applied)
            keepInForce(request);
        return applied;
    }
    if (request.pixels && !request.pixels->written()) {
        if (showsPixelsBeforeFile())
            return showBeforeWritten(request);
        if (!request.pixels->waitForFile())
            return refuse(request.file + ": could not be written whole");
    }
    const std::string path = request.file;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return refuse(path + ": no such file");
    // Pixels that no longer stand for the file (it was written again or replaced
    // since) would show another picture than the desktop's copy holds.
    if (request.pixels && !request.pixels->describes(path))
        request.pixels.reset();
    request.file = m_backend->readsFileLater() ? keepCopy(path) : path;
    if (request.file.empty())
        return refuse(path + ": no copy of it could be kept in the data folder");
    const bool applied = tell(request);
    // A desktop that could not be told still shows the copy before.
    if (applied && m_backend->readsFileLater())
        m_shown = request.file;
    if (applied)
        keepInForce(request);
    // Never a reason to fail the change: the desktop shows the picture already.
    if (applied && request.lockScreen)
        SetLockScreen(m_backend->name(), request, m_copyFolder);
    return applied;
}

// The picture goes on the screen while its bitmap is still being written, as
// soon as the part the screen shows is decoded. Should the rest of it turn out
// broken, the wallpaper in force goes back: a picture that cannot be read whole
// changes nothing.
bool LinuxDesktopService::showBeforeWritten(const WallpaperRequest& request) {
    const KeptPixels pixels = request.pixels;
    const bool applied = tell(request);
    if (!pixels->waitForFile()) {
        if (applied)
            tell(*m_inForce);
        return refuse(request.file + ": could not be written whole");
    }
    if (applied)
        keepInForce(request);
    return applied;
}

void LinuxDesktopService::keepInForce(WallpaperRequest request) {
    if (!m_backend->placesPerMonitor() || m_backend->readsFileLater())
        return;
    // Drawn again from the file: the pixels must not stay in memory until then.
    request.pixels.reset();
    std::string link;
    if (!request.file.empty()) {
        link = keepCopy(request.file, true);
        // Without a link the file itself serves, for as long as it stays.
        if (!link.empty())
            request.file = link;
    }
    std::error_code ec;
    if (!m_shown.empty() && m_shown != link)
        fs::remove(m_shown, ec);
    m_shown = link;
    m_inForce = std::move(request);
}

bool LinuxDesktopService::screenLayoutChanged() {
    if (!m_inForce || !m_backend->layoutChanged())
        return false;
    return tell(*m_inForce);
}

} // namespace zeb
