#include "platform/screens/ScreenLayoutWatch.h"

#include <QGuiApplication>
#include <QScreen>

namespace zeb {

ScreenLayoutWatch::ScreenLayoutWatch(std::function<void()> changed) {
    // A monitor plugged in arrives as several events (the screen grows, a monitor
    // is added, the primary moves); the layout is read once they are over.
    m_settle.setSingleShot(true);
    m_settle.setInterval(300);
    connect(&m_settle, &QTimer::timeout, this, std::move(changed));
    const auto settle = [this] { m_settle.start(); };
    connect(qApp, &QGuiApplication::screenAdded, this, [this, settle](QScreen* screen) {
        watch(screen);
        settle();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, settle);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, settle);
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
}

void ScreenLayoutWatch::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this] { m_settle.start(); });
}

} // namespace zeb
