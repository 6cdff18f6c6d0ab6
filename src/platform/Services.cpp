#include "platform/Services.h"

#include <algorithm>

namespace zeb {

PixelRect ShownRegion(WallpaperPlacement placement, PixelSize screen, PixelSize picture) {
    switch (placement) {
    case WallpaperPlacement::Stretch:
    case WallpaperPlacement::Span:
        return {0, 0, picture.width, picture.height};
    case WallpaperPlacement::Tile:
        return {0, 0, std::min(picture.width, screen.width),
                std::min(picture.height, screen.height)};
    case WallpaperPlacement::Center: {
        // Rounded as the screen places the picture: a picture one pixel wider than
        // an even overhang shows its left middle.
        const int x = (screen.width - picture.width) / 2;
        const int y = (screen.height - picture.height) / 2;
        const int sx = std::max(0, -x), sy = std::max(0, -y);
        return {sx, sy, std::min(picture.width - sx, screen.width),
                std::min(picture.height - sy, screen.height)};
    }
    case WallpaperPlacement::ColorOnly:
        break;
    }
    return {};
}

void SortMonitorsFromLeft(std::vector<NamedMonitor>& monitors) {
    std::stable_sort(monitors.begin(), monitors.end(),
                     [](const NamedMonitor& a, const NamedMonitor& b) {
                         return a.rect.x != b.rect.x ? a.rect.x < b.rect.x : a.rect.y < b.rect.y;
                     });
}

Host& host() {
    static Host services;
    return services;
}

namespace {

// How many busy-cursor scopes are open, so a message box can set them all aside.
int g_busyScopes = 0;

void SetBusy(bool busy, int times) {
    if (!host().cursor)
        return;
    for (int i = 0; i < times; ++i)
        host().cursor->setBusy(busy);
}

} // namespace

BusyCursorGuard::BusyCursorGuard() {
    ++g_busyScopes;
    SetBusy(true, 1);
}

BusyCursorGuard::~BusyCursorGuard() {
    --g_busyScopes;
    SetBusy(false, 1);
}

int ShowMessage(const std::string& text, const std::string& title, int style) {
    if (!host().messageBox)
        return (style & MbYesNo) == MbYesNo ? IdNo : IdOk;
    // The box waits for the user: an hourglass over its buttons would say otherwise.
    const int held = g_busyScopes;
    SetBusy(false, held);
    const int answer = host().messageBox->show(text, title, style);
    SetBusy(true, held);
    return answer;
}

std::string JoinLines(const std::string& first, const std::string& second) {
    return first + "\n\r" + second;
}

} // namespace zeb
