/*
 * Writes a one-line reason to standard error when a wallpaper or lock screen change fails or only
 * partly succeeds.
 */
#include "platform/WallpaperLog.h"

#include <cstdio>

namespace zeb {

namespace {

void LogNotSet(const char* what, const std::string& desktop, const std::string& why) {
    std::string line = std::string("zebrine: ") + what + " not set";
    if (!desktop.empty())
        line += " on " + desktop;
    // An empty reason still yields a complete line: LogNotSet("wallpaper", "", "") gives "zebrine:
    // wallpaper not set: no reason given".
    line += ": " + (why.empty() ? std::string("no reason given") : why) + "\n";
    // One write, so lines from two threads or processes never interleave.
    std::fputs(line.c_str(), stderr);
    // Flushed at once, so the line is out even if the process ends soon after.
    std::fflush(stderr);
}

} // namespace

void LogWallpaperNotSet(const std::string& desktop, const std::string& why) {
    LogNotSet("wallpaper", desktop, why);
}

void LogLockScreenNotSet(const std::string& desktop, const std::string& why) {
    LogNotSet("lock screen", desktop, why);
}

void LogWallpaperPartly(const std::string& desktop, const std::string& what) {
    const std::string line = "zebrine: wallpaper set on " + desktop + ", but " + what + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace zeb
