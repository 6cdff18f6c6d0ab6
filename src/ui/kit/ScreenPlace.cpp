/*
 * Works out screen rectangles in logical coordinates for placing windows. The host's screen size
 * in device pixels is divided by the primary screen's devicePixelRatio, so 3840x2160 at ratio 2
 * becomes 1920x1080 at the primary screen's top-left. No host screen size gives an empty
 * rectangle.
 */
#include "ui/kit/ScreenPlace.h"

#include "platform/Services.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace zeb {

QRect PrimaryScreenRect() {
    const PixelSize screen = host().screen ? host().screen->screenSize() : PixelSize{};
    if (screen.width <= 0 || screen.height <= 0)
        return QRect();
    const QScreen* primary = QGuiApplication::primaryScreen();
    const double ratio = primary ? primary->devicePixelRatio() : 1.0;
    const QPoint origin = primary ? primary->geometry().topLeft() : QPoint(0, 0);
    return QRect(origin, QSize(int(std::lround(screen.width / ratio)),
                               int(std::lround(screen.height / ratio))));
}

QPoint CentredOnPrimaryScreen(QSize outer) {
    const QRect screen = PrimaryScreenRect();
    return screen.topLeft() +
           QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
}

// A window shown on a secondary screen gets that screen's geometry; a null window or one on the
// primary screen gets the host-sized primary rectangle.
QRect ScreenRectOf(const QWidget* window) {
    const QScreen* shown = window ? window->screen() : nullptr;
    if (shown && shown != QGuiApplication::primaryScreen())
        return shown->geometry();
    return PrimaryScreenRect();
}

} // namespace zeb
