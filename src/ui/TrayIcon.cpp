#include "ui/TrayIcon.h"

#include <QIcon>
#include <QSystemTrayIcon>

namespace zeb {

TrayIcon::TrayIcon(const QIcon& icon, const QString& tip, QObject* parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(icon, this)) {
    m_icon->setToolTip(tip);
    // No context menu of Qt's own: a right click comes through as Context, and the
    // window decides whether its tray menu opens.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        switch (r) {
        case QSystemTrayIcon::Trigger:
            emit mouseMessage(kLeftDown);
            emit mouseMessage(kLeftUp);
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
