#include "platform/screens/QtScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace zeb {

namespace {

// Wallpapers are composed in device pixels, which differ from Qt's logical size
// on a scaled display.
PixelSize DeviceSize(const QScreen* screen) {
    if (!screen)
        return {};
    const QSize logical = screen->size();
    const double ratio = screen->devicePixelRatio();
    return {static_cast<int>(std::lround(logical.width() * ratio)),
            static_cast<int>(std::lround(logical.height() * ratio))};
}

} // namespace

PixelSize QtScreenInfo::screenSize() {
    return DeviceSize(QGuiApplication::primaryScreen());
}

PixelSize QtScreenInfo::largestMonitor() {
    PixelSize largest = screenSize();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const PixelSize size = DeviceSize(screen);
        largest = {std::max(largest.width, size.width), std::max(largest.height, size.height)};
    }
    return largest;
}

std::vector<NamedMonitor> QtScreenInfo::monitors() {
    std::vector<NamedMonitor> out;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const PixelSize size = DeviceSize(screen);
        const double ratio = screen->devicePixelRatio();
        const QPoint at = screen->geometry().topLeft();
        out.push_back({{static_cast<int>(std::lround(at.x() * ratio)),
                        static_cast<int>(std::lround(at.y() * ratio)), size.width, size.height},
                       screen->name().toStdString()});
    }
    return out;
}

PixelSize QtScreenInfo::stretchSize() {
    // A Wayland compositor has no primary output: Qt takes whichever it heard of
    // first, and the compositor stretches the one picture to every output. Drawn
    // at the largest, it is sharp on each, a high-DPI one too.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        return largestMonitor();
    return screenSize();
}

} // namespace zeb
