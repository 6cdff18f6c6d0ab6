#include "platform/qt/QtScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace zeb {

PixelSize QtScreenInfo::screenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // Wallpapers are composed in device pixels, which differ from Qt's logical
    // size on a scaled display.
    const QSize logical = screen->size();
    const double ratio = screen->devicePixelRatio();
    return {static_cast<int>(std::lround(logical.width() * ratio)),
            static_cast<int>(std::lround(logical.height() * ratio))};
}

} // namespace zeb
