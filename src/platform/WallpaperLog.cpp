#include "platform/WallpaperLog.h"

#include <cstdio>

namespace zeb {

void LogWallpaperNotSet(const std::string& desktop, const std::string& why) {
    std::string line = "zebrine: wallpaper not set";
    if (!desktop.empty())
        line += " on " + desktop;
    line += ": " + (why.empty() ? std::string("no reason given") : why) + "\n";
    // One write, so lines from two threads or processes never interleave.
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void LogWallpaperPartly(const std::string& desktop, const std::string& what) {
    const std::string line = "zebrine: wallpaper set on " + desktop + ", but " + what + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace zeb
