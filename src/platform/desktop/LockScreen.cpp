#include "platform/desktop/LockScreen.h"

#include "platform/AtomicFile.h"
#include "platform/FileUri.h"
#include "platform/Folders.h"
#include "platform/WallpaperLog.h"
#include "platform/desktop/CopyName.h"
#include "platform/desktop/DesktopTools.h"
#include "platform/desktop/PlasmaPackage.h"
#include "platform/desktop/ProcessRunner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zeb {

namespace {

const std::string kLockCopyPrefix = "lockscreen-";
// A locker's config is a few lines; anything near this is not one.
constexpr size_t kMaxConfigBytes = 1024 * 1024;

using Fd = UniqueFd;

std::string Errno() {
    return std::strerror(errno);
}

enum class Kind { Missing, File, Folder, Link, Other, Unreadable };

Kind KindAt(int folder, const char* name) {
    struct stat st {};
    if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Kind::Missing : Kind::Unreadable;
    if (S_ISLNK(st.st_mode))
        return Kind::Link;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
}

// A folder the user gave the locker (the home, the configuration home): links
// there are the user's own arrangement, and followed as the locker follows them.
Fd OpenTopFolder(const std::string& path, bool create) {
    if (create) {
        for (size_t slash = path.find('/', 1); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            mkdir(path.substr(0, slash).c_str(), 0700);
        mkdir(path.c_str(), 0700);
    }
    return Fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// A folder inside `parent` that this program writes into, opened only when it
// is a folder itself and no link.
Fd OpenOwnFolder(int parent, const char* name) {
    return Fd(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::optional<std::string> ReadAt(int folder, const char* name) {
    const Fd file(openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file)
        return std::nullopt;
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t got = read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || text.size() + static_cast<size_t>(got) > kMaxConfigBytes)
            return std::nullopt;
        if (got == 0)
            return text;
        text.append(buffer, static_cast<size_t>(got));
    }
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The lines of a text, each with its line break when it has one.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

void EndLine(std::string& text) {
    if (!text.empty() && text.back() != '\n')
        text += '\n';
}

// KConfig reads these escapes back; a leading blank would otherwise be trimmed.
std::string KConfigValue(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == ' ' && i == 0)
            out += "\\s";
        else if (c < 0x20) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

// The key of a KConfig "Key=Value" line; a localised or flagged "Key[..]" is
// another entry, and comments and group headers have none.
std::optional<std::string_view> KConfigKey(std::string_view line) {
    const std::string_view trimmed = Trimmed(line.substr(0, line.find('\n')));
    if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == '[')
        return std::nullopt;
    const size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return Trimmed(trimmed.substr(0, equals));
}

bool IsGroupHeader(std::string_view line) {
    return Trimmed(line.substr(0, line.find('\n'))).starts_with('[');
}

// The data folder, opened once for the copy and its pruning, so that neither
// goes through a link put there in between.
class CopyFolder {
  public:
    explicit CopyFolder(const std::string& path)
        : m_path(WithTrailingSlash(path)), m_fd(OpenTopFolder(m_path, true)) {}

    // A copy of `file` under a new name of its own, or empty (with `why`). A link
    // costs nothing, and the file it names stays while the locker needs it even
    // when the desktop's copies are pruned; across file systems the bytes are copied.
    std::string make(const std::string& file, std::string& why) {
        if (!m_fd) {
            why = m_path + ": " + Errno();
            return {};
        }
        std::string name;
        do {
            name = FreshCopyName(kLockCopyPrefix);
        } while (KindAt(m_fd.get(), name.c_str()) != Kind::Missing);
        if (linkat(AT_FDCWD, file.c_str(), m_fd.get(), name.c_str(), 0) == 0)
            return name;
        const Fd in(open(file.c_str(), O_RDONLY | O_CLOEXEC));
        if (!in) {
            why = file + ": " + Errno();
            return {};
        }
        const std::string part = name + kCopyPartSuffix;
        const Fd out(openat(m_fd.get(), part.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out) {
            why = m_path + part + ": " + Errno();
            return {};
        }
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(in.get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got == 0)
                break;
            if (got < 0 ||
                !WriteAll(out.get(), std::string_view(buffer, static_cast<size_t>(got)))) {
                why = m_path + part + ": " + Errno();
                unlinkat(m_fd.get(), part.c_str(), 0);
                return {};
            }
        }
        if (renameat(m_fd.get(), part.c_str(), m_fd.get(), name.c_str()) != 0) {
            why = m_path + name + ": " + Errno();
            unlinkat(m_fd.get(), part.c_str(), 0);
            return {};
        }
        return name;
    }

    // Plasma's wallpaper package of `file` and `darkFile`, under a new name of its
    // own, or empty (with `why`).
    std::string makePackage(const std::string& file, const std::string& darkFile,
                            std::string& why) {
        if (!m_fd) {
            why = m_path + ": " + Errno();
            return {};
        }
        std::string name;
        do {
            name = FreshPackageName(kLockCopyPrefix);
        } while (KindAt(m_fd.get(), name.c_str()) != Kind::Missing);
        return WritePlasmaPackage(m_fd.get(), name, file, darkFile, why) ? name : std::string();
    }

    std::string path(const std::string& name) const { return m_path + name; }

    // Every lock-screen copy but those in `keep`; the desktop's own copies are not ours.
    void prune(const std::vector<std::string>& keep) {
        const Fd listing(openat(m_fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        DIR* dir = listing ? fdopendir(dup(listing.get())) : nullptr;
        if (!dir)
            return;
        std::vector<std::string> names;
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (std::find(keep.begin(), keep.end(), name) == keep.end() &&
                (IsCopyName(name, kLockCopyPrefix) || IsPackageName(name, kLockCopyPrefix)))
                names.push_back(name);
        }
        closedir(dir);
        for (const std::string& name : names)
            RemovePackageOrCopy(m_fd.get(), name);
    }

    void remove(const std::string& name) { RemovePackageOrCopy(m_fd.get(), name); }

  private:
    std::string m_path;
    Fd m_fd;
};

// Plasma's FillMode: 0 stretched, 3 tiled, 6 centred.
const char* PlasmaFillMode(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::Tile:
        return "3";
    case WallpaperPlacement::Stretch:
        return "0";
    default:
        return "6";
    }
}

const char* SwaylockScaling(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::Tile:
        return "tile";
    case WallpaperPlacement::Stretch:
        return "stretch";
    default:
        return "center";
    }
}

// Writes `name` in `folder` as `edit` makes it from what is there (or from
// `fallback` when nothing is), refusing a link or anything but a file there.
bool EditFileIn(int folder, const std::string& shownPath, const char* name,
                const std::string& fallback,
                const std::function<std::string(std::string_view)>& edit, std::string& why) {
    std::string text = fallback;
    switch (KindAt(folder, name)) {
    case Kind::Missing:
        break;
    case Kind::File: {
        std::optional<std::string> read = ReadAt(folder, name);
        if (!read) {
            why = shownPath + ": could not be read: " + Errno();
            return false;
        }
        text = std::move(*read);
        break;
    }
    case Kind::Link:
        why = shownPath + ": is a symbolic link, which is never written through";
        return false;
    default:
        why = shownPath + ": is no regular file";
        return false;
    }
    if (!WriteFileAtomicallyIn(folder, name, edit(text))) {
        why = shownPath + ": could not be written: " + Errno();
        return false;
    }
    return true;
}

// kscreenlockerrc in the configuration home, read by the greeter at each lock.
// KConfig's own tools would write through a link, so the file is edited here.
bool SetPlasma(const std::string& copy, const WallpaperRequest& request, std::string& why) {
    const std::string home = ConfigHomeFolder();
    const Fd config = OpenTopFolder(home, true);
    if (!config) {
        why = home + ": " + Errno();
        return false;
    }
    const auto edit = [&](std::string_view text) {
        const char* group = "[Greeter][Wallpaper][org.kde.image][General]";
        std::string out = WithKConfigEntry(text, "[Greeter]", "WallpaperPlugin", "org.kde.image");
        out = WithKConfigEntry(out, group, "Image", FileUri(copy));
        out = WithKConfigEntry(out, group, "FillMode", PlasmaFillMode(request.placement));
        return WithKConfigEntry(out, group, "Color", HexColor(request.color));
    };
    return EditFileIn(config.get(), home + "kscreenlockerrc", "kscreenlockerrc", {}, edit, why);
}

bool SetMate(const std::string& copy, std::string& why) {
    const std::vector<std::string> command =
        GsettingsSet("org.mate.screensaver", "picture-filename", GVariantString(copy));
    const ProcessResult result = ProcessRunner::run(command);
    if (result.ok())
        return true;
    why = CommandText(command) + ": " + result.error;
    return false;
}

// swaylock splits an image line at its first ':' (an output's name before it)
// and expands the rest like a shell word, so the path goes in single quotes and
// one with a ':' or a quote of its own cannot be written at all. Before the
// expansion it puts a backslash into every run of two blanks, which would stay
// in a quoted path.
std::optional<std::string> SwaylockPath(const std::string& path) {
    if (path.find("  ") != std::string::npos)
        return std::nullopt;
    bool plain = true;
    for (unsigned char c : path) {
        if (c == ':' || c == '\'' || c < 0x20 || c == 0x7f)
            return std::nullopt;
        const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' || c == '-' ||
                          c == '+';
        plain = plain && safe;
    }
    return plain ? path : "'" + path + "'";
}

// One output's own picture on the lock screen.
struct OutputCopy {
    std::string name;
    std::string copy;
};

// An output's name as swaylock matches it: the image line's output ends at the
// first ':', and a line ends at its line break.
bool SwaylockOutputName(const std::string& name) {
    if (name.empty())
        return false;
    for (unsigned char c : name) {
        if (c == ':' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

// The first config swaylock reads: ~/.swaylock/config, then
// $XDG_CONFIG_HOME/swaylock/config. With neither, a user file is made from the
// system's, which it then hides. `copy` is for every output without a line of
// its own in `outputs`.
bool SetSwaylock(const std::string& copy, const std::vector<OutputCopy>& outputs,
                 const WallpaperRequest& request, const std::string& systemConfig,
                 std::string& why) {
    std::string images;
    const auto imageLine = [&](const std::string& output, const std::string& path) {
        const std::optional<std::string> image = SwaylockPath(path);
        if (!image) {
            why = path + ": swaylock would misread a ':', a quote or two blanks in the path";
            return false;
        }
        images += "image=" + (output.empty() ? "" : output + ":") + *image + "\n";
        return true;
    };
    if (!imageLine({}, copy))
        return false;
    for (const OutputCopy& output : outputs) {
        if (!imageLine(output.name, output.copy))
            return false;
    }
    std::string color = HexColor(request.color);
    color.erase(0, 1);
    const std::string lines =
        images + "scaling=" + SwaylockScaling(request.placement) + "\ncolor=" + color + "\n";
    const auto edit = [&](std::string_view text) { return WithSwaylockLines(text, lines); };

    struct Place {
        std::string top;
        const char* folder;
    };
    const std::string configHome = ConfigHomeFolder();
    const Place places[] = {{WithTrailingSlash(HomeFolder()), ".swaylock"},
                            {configHome, "swaylock"}};
    for (const Place& place : places) {
        const Fd top = OpenTopFolder(place.top, false);
        if (!top)
            continue;
        const std::string shown = place.top + place.folder + "/config";
        const Kind folderKind = KindAt(top.get(), place.folder);
        if (folderKind == Kind::Link) {
            // swaylock reads a config through it, which is not written through.
            struct stat st {};
            if (stat(shown.c_str(), &st) != 0)
                continue;
            why = place.top + place.folder + ": is a symbolic link, which is never written through";
            return false;
        }
        if (folderKind != Kind::Folder)
            continue;
        const Fd folder = OpenOwnFolder(top.get(), place.folder);
        if (!folder)
            continue;
        const Kind fileKind = KindAt(folder.get(), "config");
        if (fileKind == Kind::Missing)
            continue;
        return EditFileIn(folder.get(), shown, "config", {}, edit, why);
    }

    std::string base;
    if (std::optional<std::string> system = ReadWholeFile(systemConfig))
        base = std::move(*system);
    const Fd config = OpenTopFolder(configHome, true);
    if (!config) {
        why = configHome + ": " + Errno();
        return false;
    }
    if (mkdirat(config.get(), "swaylock", 0700) != 0 && errno != EEXIST) {
        why = configHome + "swaylock: " + Errno();
        return false;
    }
    const Fd folder = OpenOwnFolder(config.get(), "swaylock");
    if (!folder) {
        why = configHome + "swaylock: " +
              (errno == ELOOP || errno == ENOTDIR ? std::string("is a symbolic link or no folder")
                                                  : Errno());
        return false;
    }
    return EditFileIn(folder.get(), configHome + "swaylock/config", "config", base, edit, why);
}

enum class Locker { None, Plasma, Mate, Swaylock };

Locker LockerOf(const std::string& desktop) {
    if (desktop == "plasma")
        return Locker::Plasma;
    if (desktop == "mate")
        return Locker::Mate;
    if (desktop == "sway")
        return Locker::Swaylock;
    return Locker::None;
}

} // namespace

std::string WithKConfigEntry(std::string_view text, std::string_view group, std::string_view key,
                             std::string_view value) {
    const std::string entry = std::string(key) + "=" + KConfigValue(value) + "\n";
    const std::vector<std::string_view> lines = Lines(text);
    size_t header = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Trimmed(lines[i].substr(0, lines[i].find('\n'))) == group) {
            header = i;
            break;
        }
    }
    std::string out;
    if (header == lines.size()) {
        out = text;
        EndLine(out);
        if (!out.empty() && !out.ends_with("\n\n"))
            out += '\n';
        return out + std::string(group) + "\n" + entry;
    }
    // The group's entries run to the next header; a new one goes after its last
    // line that is not blank.
    size_t end = header + 1;
    size_t lastFilled = header;
    size_t found = lines.size();
    for (; end < lines.size() && !IsGroupHeader(lines[end]); ++end) {
        if (!Trimmed(lines[end].substr(0, lines[end].find('\n'))).empty())
            lastFilled = end;
        if (found == lines.size() && KConfigKey(lines[end]) == key)
            found = end;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == found) {
            out += entry;
            continue;
        }
        out += lines[i];
        if (found == lines.size() && i == lastFilled) {
            EndLine(out);
            out += entry;
        }
    }
    return out;
}

std::string WithSwaylockLines(std::string_view text, std::string_view lines) {
    std::string out;
    bool placed = false;
    for (std::string_view line : Lines(text)) {
        const std::string_view content = line.substr(0, line.find('\n'));
        const std::string_view key = content.substr(0, content.find('='));
        if (key == "image" || key == "scaling" || key == "color") {
            if (!placed)
                out += lines;
            placed = true;
            continue;
        }
        out += line;
    }
    if (!placed) {
        EndLine(out);
        out += lines;
    }
    return out;
}

bool SetLockScreen(const std::string& desktop, const WallpaperRequest& request,
                   const std::string& copyFolder, const std::string& systemSwaylock) {
    const Locker locker = LockerOf(desktop);
    if (locker == Locker::None || request.file.empty() ||
        request.placement == WallpaperPlacement::ColorOnly)
        return true;
    std::string why;
    CopyFolder folder(copyFolder.empty() ? DataFolder() : copyFolder);
    // One copy a picture, however many outputs show it.
    std::vector<std::string> made;
    std::map<std::string, std::string> copyOf;
    const auto copyFor = [&](const std::string& file) -> std::string {
        if (const auto it = copyOf.find(file); it != copyOf.end())
            return it->second;
        const std::string name = folder.make(file, why);
        if (name.empty()) {
            why = "no copy of " + file + " for the lock screen: " + why;
            return {};
        }
        made.push_back(name);
        return copyOf[file] = folder.path(name);
    };
    const auto giveUp = [&] {
        // The locker still names the copies before, which stay.
        for (const std::string& name : made)
            folder.remove(name);
        LogLockScreenNotSet(desktop, why);
        return false;
    };
    // Plasma's greeter switches styles by itself from a package of its own, as the
    // desktop does; the desktop's package goes at the desktop's next change.
    const bool package =
        locker == Locker::Plasma && !request.darkFile.empty() && request.darkFile != request.file;
    std::string copy;
    if (package) {
        const std::string name = folder.makePackage(request.file, request.darkFile, why);
        if (name.empty()) {
            why = "no copy of " + request.file + " for the lock screen: " + why;
            return giveUp();
        }
        made.push_back(name);
        copy = folder.path(name) + "/";
    } else {
        copy = copyFor(request.file);
    }
    if (copy.empty())
        return giveUp();
    // swaylock alone takes a picture per output; the others show monitor 1's.
    std::vector<OutputCopy> outputs;
    if (locker == Locker::Swaylock) {
        for (size_t i = 0; i < request.monitors.size(); ++i) {
            const MonitorWallpaper& m = request.monitors[i];
            // An output it cannot name shows monitor 1's picture, as one plugged in later does.
            if (!SwaylockOutputName(m.monitor.name))
                continue;
            const std::string own = copyFor(i == 0 ? request.file : m.file);
            if (own.empty())
                return giveUp();
            outputs.push_back({m.monitor.name, own});
        }
    }
    bool set = false;
    switch (locker) {
    case Locker::Plasma:
        set = SetPlasma(copy, request, why);
        break;
    case Locker::Mate:
        set = SetMate(copy, why);
        break;
    case Locker::Swaylock:
        set = SetSwaylock(copy, outputs, request, systemSwaylock, why);
        break;
    case Locker::None:
        break;
    }
    if (!set)
        return giveUp();
    folder.prune(made);
    return true;
}

} // namespace zeb
