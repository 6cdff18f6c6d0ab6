#include "platform/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace zeb {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    // A session started without HOME (a service, a cron job) still has a passwd entry.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

namespace {

// An XDG variable counts only when it holds an absolute path; relative ones are
// ignored, as the base-directory rules ask.
std::string XdgFolder(const char* variable, const char* homeRelativeDefault) {
    if (const char* value = std::getenv(variable); value && *value == '/')
        return WithTrailingSlash(value);
    return WithTrailingSlash(HomeFolder()) + homeRelativeDefault + "/";
}

// Creates the folder and any missing parents. The program's own folders hold
// private state, so the new ones are readable by the user alone.
std::string Ensure(std::string folder) {
    folder = WithTrailingSlash(std::move(folder));
    for (size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            break; // the caller's open or write reports the failure
    }
    return folder;
}

} // namespace

std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    return folder;
}

std::string ConfigHomeFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string WindowsFolder() {
    return Ensure(ConfigHomeFolder() + "zebrine");
}

std::string CacheFolder() {
    return Ensure(XdgFolder("XDG_CACHE_HOME", ".cache") + "zebrine");
}

std::string DataFolder() {
    return Ensure(XdgFolder("XDG_DATA_HOME", ".local/share") + "zebrine");
}

std::string RuntimeFolder() {
    // The lock and the hand-over socket live here: a folder someone else could
    // write to, or swap for a link, would let them stand in for a running Zebrine.
    if (const char* value = std::getenv("XDG_RUNTIME_DIR"); value && *value == '/') {
        std::string folder = value;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back(); // with its slash, lstat would follow a link
        struct stat st {};
        if (lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
            (st.st_mode & 077) == 0)
            return WithTrailingSlash(folder);
    }
    return WindowsFolder();
}

std::string ProgramFile() {
    std::error_code ec;
    std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    // A package upgrade replaces the file under a program that runs for days; the
    // kernel then marks the old one, and the new one is what a later start runs.
    constexpr std::string_view kReplaced = " (deleted)";
    if (exe.ends_with(kReplaced) && !FileExists(exe)) {
        std::string now = exe.substr(0, exe.size() - kReplaced.size());
        if (FileExists(now))
            exe = std::move(now);
    }
    return exe;
}

std::string AppFolder() {
    const std::filesystem::path exe = ProgramFile();
    std::error_code ec;
    if (exe.empty())
        return WithTrailingSlash(std::filesystem::current_path(ec).string());
    return WithTrailingSlash(exe.parent_path().string());
}

std::string TempBitmapPath() {
    return CacheFolder() + "ZEB_Temp.bmp";
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

} // namespace zeb
