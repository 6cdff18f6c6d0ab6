#include "platform/desktop/XfceBackend.h"

#include "platform/desktop/DesktopTools.h"
#include "platform/desktop/ProcessRunner.h"

#include <charconv>
#include <set>
#include <sstream>

namespace zeb {

namespace {
const char* const kChannel = "xfce4-desktop";
const std::string kLastImage = "/last-image";
// Used when xfdesktop has not written any backdrop yet.
const char* const kFirstBackdrop = "/backdrop/screen0/monitor0/workspace0";
// image-style: 0 none, 1 centred, 2 tiled, 3 stretched, 4 scaled, 5 zoomed.
const char* ImageStyle(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::Tile:
        return "2";
    case WallpaperPlacement::Center:
        return "1";
    case WallpaperPlacement::Stretch:
        return "3";
    case WallpaperPlacement::ColorOnly:
        break;
    }
    return "0";
}
// color-style 0 is a solid colour, taken from rgba1.
const char* const kSolidColor = "0";
// xfdesktop names a monitor's backdrop after the monitor, so a monitor it meets
// for the first time (plugged in after the change) has none of ours. It then takes
// the picture and style its older versions kept per monitor number, under
// ".../monitorN/image-path"; those are set for this many monitor numbers.
const int kLaterMonitors = 8;

// Formats a colour channel as xfconf reads doubles: always with '.', whatever
// locale the program runs in.
std::string Channel(uint8_t value) {
    char text[32];
    auto r = std::to_chars(text, text + sizeof text, value / 255.0, std::chars_format::fixed, 6);
    return std::string(text, r.ptr);
}
} // namespace

std::string XfceBackend::name() const {
    return "xfce";
}

bool XfceBackend::apply(const WallpaperRequest& request) {
    ProcessResult listed = ProcessRunner::run({"xfconf-query", "-c", kChannel, "-l"});
    if (!listed.ok())
        return false;
    std::set<std::string> backdrops;
    std::istringstream lines(listed.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("/backdrop/", 0) == 0 && line.size() > kLastImage.size() &&
            line.compare(line.size() - kLastImage.size(), kLastImage.size(), kLastImage) == 0)
            backdrops.insert(line.substr(0, line.size() - kLastImage.size()));
    }
    if (backdrops.empty())
        backdrops.insert(kFirstBackdrop);

    // -n creates a property that is missing and sets one that exists.
    auto set = [](const std::string& property, const char* type, const std::string& value) {
        return std::vector<std::string>{"xfconf-query", "-c", kChannel, "-p", property,
                                        "-n",           "-t", type,     "-s", value};
    };
    std::vector<std::vector<std::string>> commands;
    for (const std::string& b : backdrops) {
        commands.push_back(set(b + "/backdrop-cycle-enable", "bool", "false"));
        commands.push_back(set(b + "/color-style", "int", kSolidColor));
        commands.push_back({"xfconf-query", "-c",
                            kChannel,       "-p",
                            b + "/rgba1",   "-n",
                            "-t",           "double",
                            "-t",           "double",
                            "-t",           "double",
                            "-t",           "double",
                            "-s",           Channel(request.color.r),
                            "-s",           Channel(request.color.g),
                            "-s",           Channel(request.color.b),
                            "-s",           "1.000000"});
        if (request.placement != WallpaperPlacement::ColorOnly)
            commands.push_back(set(b + kLastImage, "string", request.file));
        commands.push_back(set(b + "/image-style", "int", ImageStyle(request.placement)));
    }
    const bool picture = request.placement != WallpaperPlacement::ColorOnly;
    for (int i = 0; i < kLaterMonitors; ++i) {
        const std::string monitor = "/backdrop/screen0/monitor" + std::to_string(i);
        if (picture)
            commands.push_back(set(monitor + "/image-path", "string", request.file));
        commands.push_back(set(monitor + "/image-show", "bool", picture ? "true" : "false"));
        commands.push_back(set(monitor + "/image-style", "int", ImageStyle(request.placement)));
    }
    return RunAll(commands);
}

} // namespace zeb
