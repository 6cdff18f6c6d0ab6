#include "ui/panels/TrayIcon.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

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

TrayIcon::TrayIcon(const QIcon& icon, const QString& tip, QObject* parent, Host host)
    : QObject(parent), m_statusNotifier(host == Host::Detect ? StatusNotifierHostRegistered()
                                                             : host == Host::StatusNotifier),
      m_icon(new QSystemTrayIcon(icon, this)) {
    m_icon->setToolTip(tip);
    // An XEmbed tray gets no context menu of Qt's own: a right click comes through
    // as Context, and the window decides whether its tray menu opens.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        switch (r) {
        case QSystemTrayIcon::Trigger:
            emit mouseMessage(kLeftDown);
            emit mouseMessage(kLeftUp);
            if (m_statusNotifier)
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

void TrayIcon::SetWindow(QWidget* window, QMenu* trayMenu) {
    m_window = window;
    m_menu = trayMenu;
    if (!m_statusNotifier || !window || !trayMenu || m_exported)
        return;
    // Plasma 6 reads the menu the item exports over dbusmenu and never sends the
    // ContextMenu call that would come through as Context; the item KDE's platform
    // theme makes does not report one either. So the host gets the menu itself.
    m_exported = new QMenu(window);
    m_icon->setContextMenu(m_exported);
    window->installEventFilter(this);
    ExportTrayMenu();
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            // Looked at once the change is through: a window being hidden may still
            // count as visible while its Hide event is delivered.
            QMetaObject::invokeMethod(this, &TrayIcon::ExportTrayMenu, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TrayIcon::ExportTrayMenu() {
    if (!m_exported || !m_menu)
        return;
    const bool inTray = WindowInTray();
    if (inTray == !m_exported->actions().isEmpty())
        return;
    // The tray menu's own actions: a caption, an enabled or a checked state that
    // changes there changes in the host's menu too.
    if (inTray) {
        m_exported->addActions(m_menu->actions());
        return;
    }
    const QList<QAction*> shown = m_exported->actions();
    for (QAction* action : shown)
        m_exported->removeAction(action);
}

void TrayIcon::MouseMessage(int number) {
    if (!WindowInTray())
        return;
    if (number == kLeftDoubleClick)
        RestoreWindow();
    else if (number == kRightDown)
        ShowTrayMenu();
}

bool TrayIcon::WindowInTray() const {
    return m_window && (m_window->isMinimized() || !m_window->isVisible());
}

void TrayIcon::RestoreWindow() {
    if (!m_window)
        return;
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

void TrayIcon::ShowTrayMenu() {
    if (!m_menu)
        return;
    // Queued events (timer ticks among them) run once before the menu opens.
    QCoreApplication::processEvents();
    m_menu->popup(QCursor::pos());
}

void TrayIcon::WindowStateChanged() {
    if (!m_window || !m_window->isMinimized())
        return;
    // Without a tray there would be no way back to a hidden window, so it stays
    // minimised on the taskbar instead.
    if (!Available())
        return;
    // Hiding from inside the state change confuses some window managers; a moment later
    // the window is still minimised unless the user restored it in between.
    QTimer::singleShot(0, m_window, [window = m_window] {
        if (window && window->isMinimized())
            window->hide();
    });
}

} // namespace zeb
