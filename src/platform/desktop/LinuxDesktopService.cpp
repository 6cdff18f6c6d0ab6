#include "platform/desktop/LinuxDesktopService.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/WallpaperLog.h"
#include "platform/desktop/BackendFactory.h"
#include "platform/desktop/ColorScheme.h"
#include "platform/desktop/CopyName.h"
#include "platform/desktop/LockScreen.h"
#include "platform/desktop/PlasmaPackage.h"
#include "platform/desktop/SpannedPicture.h"
#include "platform/picture/SavedBitmap.h"

#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <utility>
#include <vector>

namespace zeb {

namespace fs = std::filesystem;

namespace {

const std::string kWallpaperCopyPrefix = "wallpaper-";

UniqueFd OpenCopyFolder(const std::string& path) {
    return UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// For a desktop that takes a picture and its dark style's as one package: each of
// the request's pictures with a dark one of its own becomes a package of the two
// copies, new for this change, and the copies that went into packages alone leave
// `fresh`, where the packages take their place. False, with `why` and nothing of
// the packages left, when one could not be written.
bool PackStyles(WallpaperRequest& request, const std::string& folderPath,
                std::vector<std::string>& fresh, std::string& why) {
    const UniqueFd folder = OpenCopyFolder(folderPath);
    if (!folder) {
        why = folderPath + ": " + std::strerror(errno);
        return false;
    }
    std::map<std::pair<std::string, std::string>, std::string> packageOf;
    std::vector<std::string> packages;
    const auto pack = [&](std::string& file, std::string& dark) {
        if (dark == file)
            dark.clear();
        if (dark.empty())
            return true;
        auto [it, first] = packageOf.try_emplace({file, dark});
        if (first) {
            std::string name;
            struct stat st {};
            do {
                name = FreshPackageName(kWallpaperCopyPrefix);
            } while (fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0);
            if (!WritePlasmaPackage(folder.get(), name, file, dark, why))
                return false;
            packages.push_back(name);
            it->second = (fs::path(folderPath) / name).string() + "/";
        }
        file = it->second;
        dark.clear();
        return true;
    };
    bool packed = pack(request.file, request.darkFile);
    for (MonitorWallpaper& m : request.monitors)
        packed = packed && pack(m.file, m.darkFile);
    if (!packed) {
        for (const std::string& name : packages)
            RemovePackageOrCopy(folder.get(), name);
        return false;
    }
    const auto shown = [&](const std::string& copy) {
        if (request.file == copy)
            return true;
        return std::any_of(request.monitors.begin(), request.monitors.end(),
                           [&](const MonitorWallpaper& m) { return m.file == copy; });
    };
    std::vector<std::string> kept;
    for (const std::string& copy : fresh) {
        if (shown(copy))
            kept.push_back(copy);
        else
            RemovePackageOrCopy(folder.get(), fs::path(copy).filename().string());
    }
    for (const std::string& name : packages)
        kept.push_back((fs::path(folderPath) / name).string());
    fresh = std::move(kept);
    return true;
}

} // namespace

LinuxDesktopService::LinuxDesktopService(std::unique_ptr<DesktopBackend> backend,
                                         std::string copyFolder)
    : m_backend(backend ? std::move(backend) : BackendFactory::make()),
      m_copyFolder(std::move(copyFolder)) {}

std::string LinuxDesktopService::copyFolder() const {
    return m_copyFolder.empty() ? DataFolder() : m_copyFolder;
}

std::string LinuxDesktopService::keepCopy(const std::string& path, bool link) {
    std::string copy = makeCopy(path, link);
    if (!copy.empty())
        dropOldCopies({copy});
    return copy;
}

std::string LinuxDesktopService::makeCopy(const std::string& path, bool link) {
    const fs::path folder = copyFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::path target;
    do {
        target = folder / FreshCopyName(kWallpaperCopyPrefix);
    } while (fs::exists(target, ec) ||
             std::find(m_shown.begin(), m_shown.end(), target.string()) != m_shown.end());
    if (link) {
        // Costs nothing however big the picture, and outlives the deletion of
        // the temporary bitmap; on another file system there is no link.
        fs::create_hard_link(path, target, ec);
        if (ec)
            return {};
    } else {
        // Written under a passing name and renamed, so a desktop never reads half a file.
        const fs::path partial = target.string() + kCopyPartSuffix;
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
    return target.string();
}

// Keeps the new copies and the ones the desktop shows until it has switched (it
// may still be reading them); every older copy goes, so they never pile up. The
// copies of one change (each monitor's, the dark style's) stay or go together:
// a desktop may show any of them at any time.
void LinuxDesktopService::dropOldCopies(const std::vector<std::string>& fresh) {
    std::error_code ec;
    std::vector<fs::path> copies;
    for (fs::directory_iterator it(copyFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsCopyName(name, kWallpaperCopyPrefix) || IsPackageName(name, kWallpaperCopyPrefix))
            copies.push_back(it->path());
    }
    const auto among = [](const std::vector<std::string>& set, const fs::path& p) {
        return std::find(set.begin(), set.end(), p.string()) != set.end();
    };
    std::vector<std::string> shown = m_shown;
    if (shown.empty()) {
        // After a start, the newest earlier copies are the likeliest on screen:
        // those written with the newest, as one change writes its set at once.
        std::vector<std::pair<fs::file_time_type, fs::path>> earlier;
        for (const fs::path& p : copies) {
            if (among(fresh, p) || p.string().ends_with(kCopyPartSuffix))
                continue;
            const auto when = fs::last_write_time(p, ec);
            if (!ec)
                earlier.emplace_back(when, p);
        }
        fs::file_time_type newest = fs::file_time_type::min();
        for (const auto& [when, p] : earlier)
            newest = std::max(newest, when);
        for (const auto& [when, p] : earlier) {
            if (newest - when <= std::chrono::seconds(5))
                shown.push_back(p.string());
        }
    }
    // A package is a folder, taken apart without following a link put into it.
    const UniqueFd folder = OpenCopyFolder(copyFolder());
    for (const fs::path& p : copies) {
        if (folder && !among(fresh, p) && !among(shown, p))
            RemovePackageOrCopy(folder.get(), p.filename().string());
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
    if (!wanted.monitors.empty() || !wanted.darkFile.empty())
        return setVariants(wanted);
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
        m_shown = {request.file};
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
    // Drawn again from the files: the pixels must not stay in memory until then.
    request.pixels.reset();
    std::vector<std::string> links;
    std::map<std::string, std::string> linkOf;
    const auto relink = [&](std::string& file) {
        if (file.empty())
            return;
        auto [it, first] = linkOf.try_emplace(file);
        if (first) {
            it->second = makeCopy(file, true);
            if (!it->second.empty())
                links.push_back(it->second);
        }
        // Without a link the file itself serves, for as long as it stays.
        if (!it->second.empty())
            file = it->second;
    };
    relink(request.file);
    relink(request.darkFile);
    for (MonitorWallpaper& m : request.monitors) {
        relink(m.file);
        relink(m.darkFile);
    }
    dropOldCopies(links);
    std::error_code ec;
    for (const std::string& old : m_shown) {
        if (std::find(links.begin(), links.end(), old) == links.end())
            fs::remove(old, ec);
    }
    m_shown = links;
    m_inForce = std::move(request);
}

// What each monitor shows in the dark style: its own dark picture, else its normal one.
namespace {
const std::string& DarkOf(const std::string& file, const std::string& dark) {
    return dark.empty() ? file : dark;
}

bool ShowsMonitorOnes(const WallpaperRequest& r, const MonitorWallpaper& m) {
    return m.file == r.file && DarkOf(m.file, m.darkFile) == DarkOf(r.file, r.darkFile);
}

bool HasDarkPicture(const WallpaperRequest& r) {
    return !r.darkFile.empty() ||
           std::any_of(r.monitors.begin(), r.monitors.end(),
                       [](const MonitorWallpaper& m) { return !m.darkFile.empty(); });
}

// The pictures of the style the desktop shows now, for a desktop or a locker that
// keeps no dark picture of its own.
WallpaperRequest InTheStyleShown(WallpaperRequest r) {
    if (HasDarkPicture(r) && DesktopPrefersDark()) {
        r.file = DarkOf(r.file, r.darkFile);
        for (MonitorWallpaper& m : r.monitors)
            m.file = DarkOf(m.file, m.darkFile);
    }
    r.darkFile.clear();
    for (MonitorWallpaper& m : r.monitors)
        m.darkFile.clear();
    return r;
}
} // namespace

// Makes a change with pictures per monitor or per style one the desktop can take:
// a desktop that does not switch styles by itself gets the one it shows now, and
// one that cannot place a picture on each monitor gets a picture spanning them
// all, or monitor 1's alone. False, with the reason logged, when it cannot be made.
bool LinuxDesktopService::fitVariants(WallpaperRequest& request,
                                      std::vector<std::string>& composed) {
    if (!m_backend->switchesToDark())
        request = InTheStyleShown(std::move(request));
    if (std::all_of(request.monitors.begin(), request.monitors.end(),
                    [&](const MonitorWallpaper& m) { return ShowsMonitorOnes(request, m); }))
        request.monitors.clear();
    if (request.monitors.empty())
        return true;
    switch (m_backend->monitorPictures()) {
    case DesktopBackend::Monitors::EachOwn:
        return true;
    case DesktopBackend::Monitors::OneForAll:
        LogWallpaperPartly(m_backend->name(),
                           "every monitor shows monitor 1's picture: this desktop takes no "
                           "picture per monitor");
        request.monitors.clear();
        return true;
    case DesktopBackend::Monitors::Spanned:
        break;
    }
    std::string why;
    const std::string spanned = ComposeSpan(request, false, copyFolder() + "/span.bmp", why);
    if (spanned.empty())
        return refuse(why);
    std::string spannedDark;
    if (HasDarkPicture(request)) {
        spannedDark = ComposeSpan(request, true, copyFolder() + "/span-dark.bmp", why);
        if (spannedDark.empty())
            return refuse(why);
    }
    request.file = spanned;
    request.darkFile = spannedDark;
    request.placement = WallpaperPlacement::Span;
    request.monitors.clear();
    composed = {spanned, spannedDark};
    return true;
}

bool LinuxDesktopService::setVariants(WallpaperRequest request) {
    request.pixels.reset();
    // The lock screen shows the pictures as asked, whatever the desktop makes of
    // them: monitor 1's, and each output's own where the locker takes them.
    const WallpaperRequest asked = request;
    std::vector<std::string> composed;
    if (request.placement == WallpaperPlacement::ColorOnly || !fitVariants(request, composed))
        return false;
    std::error_code ec;
    std::vector<std::string*> files = {&request.file, &request.darkFile};
    for (MonitorWallpaper& m : request.monitors) {
        files.push_back(&m.file);
        files.push_back(&m.darkFile);
    }
    for (const std::string* f : files) {
        if (!f->empty() && !fs::is_regular_file(*f, ec))
            return refuse(*f + ": no such file");
    }
    std::vector<std::string> fresh;
    if (m_backend->readsFileLater()) {
        std::map<std::string, std::string> copyOf;
        for (std::string* f : files) {
            if (f->empty())
                continue;
            auto [it, first] = copyOf.try_emplace(*f);
            if (first) {
                // A picture composed here a moment ago is nobody else's: a link will do.
                const bool own = std::find(composed.begin(), composed.end(), *f) != composed.end();
                it->second = makeCopy(*f, own);
                if (it->second.empty() && own)
                    it->second = makeCopy(*f);
                if (it->second.empty()) {
                    for (const std::string& made : fresh)
                        fs::remove(made, ec);
                    return refuse(*f + ": no copy of it could be kept in the data folder");
                }
                fresh.push_back(it->second);
            }
            *f = it->second;
        }
        for (const std::string& own : composed)
            if (!own.empty())
                fs::remove(own, ec);
        std::string why;
        if (m_backend->takesStylePackage() && !PackStyles(request, copyFolder(), fresh, why)) {
            for (const std::string& made : fresh)
                fs::remove(made, ec);
            return refuse("no wallpaper package could be written in the data folder: " + why);
        }
        dropOldCopies(fresh);
    }
    const bool applied = tell(request);
    if (applied && m_backend->readsFileLater())
        m_shown = fresh;
    if (applied)
        keepInForce(request);
    if (applied && asked.lockScreen) {
        // A desktop that switches styles by itself has a lock screen that does too,
        // and keeps the dark pictures; any other locker gets the style shown now.
        SetLockScreen(m_backend->name(),
                      m_backend->switchesToDark() ? asked : InTheStyleShown(asked), m_copyFolder);
    }
    return applied;
}

bool LinuxDesktopService::screenLayoutChanged() {
    if (!m_inForce || !m_backend->layoutChanged())
        return false;
    return tell(*m_inForce);
}

} // namespace zeb
