#include "ui/TrayIcon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QIcon>
#include <QSystemTrayIcon>

namespace zeb {

namespace {

// The test Qt makes when it creates an icon: with a StatusNotifierItem host on the
// session bus the icon goes there, otherwise to an XEmbed tray.
bool StatusNotifierHostRegistered() {
    const char* const watcher = "org.kde.StatusNotifierWatcher";
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(watcher))
        return false;
    QDBusInterface iface(watcher, "/StatusNotifierWatcher", watcher, bus);
    return iface.property("IsStatusNotifierHostRegistered").toBool();
}

} // namespace

TrayIcon::TrayIcon(const QIcon& icon, const QString& tip, QObject* parent)
    : QObject(parent), m_clickIsDoubleClick(StatusNotifierHostRegistered()),
      m_icon(new QSystemTrayIcon(icon, this)) {
    m_icon->setToolTip(tip);
    // No context menu of Qt's own: a right click comes through as Context, and the
    // window decides whether its tray menu opens.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        switch (r) {
        case QSystemTrayIcon::Trigger:
            emit mouseMessage(kLeftDown);
            emit mouseMessage(kLeftUp);
            if (m_clickIsDoubleClick)
                emit mouseMessage(kLeftDoubleClick);
            break;
        case QSystemTrayIcon::DoubleClick:
            emit mouseMessage(kLeftDoubleClick);
            break;
        case QSystemTrayIcon::Context:
            emit mouseMessage(kRightDown);
            break;
        case QSystemTrayIcon::MiddleClick:
            emit mouseMessage(kMiddleDown);
            break;
        default:
            break;
        }
    });
    m_icon->show();
}

TrayIcon::~TrayIcon() {
    m_icon->hide();
}

bool TrayIcon::Available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace zeb
