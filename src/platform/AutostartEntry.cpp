#include "platform/AutostartEntry.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zeb {

namespace {

constexpr const char* kFolderName = "autostart";
constexpr const char* kEntryName = "zebrine.desktop";
constexpr std::string_view kMainGroup = "[Desktop Entry]";

using Fd = UniqueFd;

std::string AutostartFolder() {
    return ConfigHomeFolder() + kFolderName;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool IsGroupHeader(std::string_view line) {
    return Trimmed(line).starts_with('[');
}

// The key of a "Key=Value" line (blanks around '=' allowed); nothing for a
// comment, a blank line or a group header.
std::optional<std::string_view> KeyOf(std::string_view line) {
    const std::string_view trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == '[')
        return std::nullopt;
    const size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return Trimmed(trimmed.substr(0, equals));
}

// The value of `key` in the [Desktop Entry] group; the first one counts, as a
// second would make the file invalid anyway.
std::optional<std::string_view> MainValue(std::string_view text, std::string_view key) {
    bool inMain = false;
    for (std::string_view line : Lines(text)) {
        if (IsGroupHeader(line)) {
            inMain = Trimmed(line) == kMainGroup;
            continue;
        }
        if (inMain && KeyOf(line) == key)
            return Trimmed(line.substr(line.find('=') + 1));
    }
    return std::nullopt;
}

// The folder, opened without following a link. On failure the descriptor is
// empty and `why` says whether a link was refused; a folder that is not there
// when `create` is false is Done, as there is nothing in it to change.
Fd OpenAutostartFolder(bool create, AutostartChange& why) {
    std::string home = ConfigHomeFolder();
    if (create) {
        // The configuration home is the user's own: new parts of it private.
        for (size_t slash = home.find('/', 1); slash != std::string::npos;
             slash = home.find('/', slash + 1))
            mkdir(home.substr(0, slash).c_str(), 0700);
    }
    why = AutostartChange::Failed;
    const Fd config(open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!config) {
        if (!create && errno == ENOENT)
            why = AutostartChange::Done;
        return Fd();
    }
    if (create && mkdirat(config.get(), kFolderName, 0777) != 0 && errno != EEXIST)
        return Fd();
    struct stat st {};
    if (fstatat(config.get(), kFolderName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (!create && errno == ENOENT)
            why = AutostartChange::Done;
        return Fd();
    }
    if (S_ISLNK(st.st_mode)) {
        why = AutostartChange::Link;
        return Fd();
    }
    Fd folder(openat(config.get(), kFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder && errno == ELOOP)
        why = AutostartChange::Link;
    return folder;
}

bool EntryIsLink(int folder) {
    struct stat st {};
    return fstatat(folder, kEntryName, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

std::string AutostartEntryPath() {
    return AutostartFolder() + "/" + kEntryName;
}

AutostartState ReadAutostart() {
    const std::string folder = AutostartFolder();
    const std::string path = AutostartEntryPath();
    struct stat st {};
    const bool folderLinked = lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    if (lstat(path.c_str(), &st) != 0)
        return {folderLinked ? AutostartOwner::Link : AutostartOwner::None, false};

    AutostartState state;
    // A linked entry starts as its target says, as the session follows links.
    const std::optional<std::string> text = ReadWholeFile(path);
    if (folderLinked || S_ISLNK(st.st_mode))
        state.owner = AutostartOwner::Link;
    else if (text && MainValue(*text, kAutostartMarker) == "true")
        state.owner = AutostartOwner::Zebrine;
    else
        state.owner = AutostartOwner::User;
    state.starts = text && MainValue(*text, "Hidden") != "true" &&
                   MainValue(*text, "X-GNOME-Autostart-enabled") != "false";
    return state;
}

std::string QuoteExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // Field codes are read in the unquoted argument, and the string escapes
    // apply to the whole value before the quoting is undone.
    std::string value;
    for (char c : quoted) {
        switch (c) {
        case '%':
            value += "%%";
            break;
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
        }
    }
    return value;
}

std::string AutostartEntryText(std::string_view installed, const std::string& program) {
    std::string text;
    bool inMain = false;
    auto closeMain = [&] {
        if (inMain)
            text += std::string(kAutostartMarker) + "=true\n";
        inMain = false;
    };
    for (std::string_view line : Lines(installed)) {
        if (IsGroupHeader(line)) {
            closeMain();
            inMain = Trimmed(line) == kMainGroup;
        } else if (inMain) {
            const std::optional<std::string_view> key = KeyOf(line);
            // A session starts it with no file to open.
            if (key == "Exec") {
                text += "Exec=" + QuoteExecArgument(program) + "\n";
                continue;
            }
            // Started minimised to the tray, it may show no window that would end
            // the launch feedback, and the busy cursor would spin until it times out.
            if (key == "StartupNotify") {
                text += "StartupNotify=false\n";
                continue;
            }
            if (key == "Hidden" || key == "X-GNOME-Autostart-enabled" || key == kAutostartMarker)
                continue;
        }
        text += line;
        text += '\n';
    }
    closeMain();
    return text;
}

AutostartChange WriteAutostart(std::string_view text) {
    AutostartChange why = AutostartChange::Failed;
    const Fd folder = OpenAutostartFolder(true, why);
    if (!folder)
        return why;
    if (EntryIsLink(folder.get()))
        return AutostartChange::Link;
    return WriteFileAtomicallyIn(folder.get(), kEntryName, text) ? AutostartChange::Done
                                                                 : AutostartChange::Failed;
}

AutostartChange RemoveAutostart() {
    AutostartChange why = AutostartChange::Failed;
    const Fd folder = OpenAutostartFolder(false, why);
    if (!folder)
        return why;
    if (EntryIsLink(folder.get()))
        return AutostartChange::Link;
    if (unlinkat(folder.get(), kEntryName, 0) != 0)
        return errno == ENOENT ? AutostartChange::Done : AutostartChange::Failed;
    fsync(folder.get());
    return AutostartChange::Done;
}

} // namespace zeb
