/*
 * Subscribes on the session bus to the settings portal's SettingChanged signal. It runs the stored
 * callback only for the appearance group's color-scheme key and ignores every other setting the
 * portal reports.
 */
#include "platform/screens/DesktopStyleWatch.h"

#include "platform/desktop/ColorScheme.h"

#include <QDBusConnection>

namespace zeb {

DesktopStyleWatch::DesktopStyleWatch(std::function<void()> changed, QObject* parent)
    : QObject(parent), m_changed(std::move(changed)) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // From whichever process owns the portal's name now or later.
    if (bus.isConnected())
        bus.connect(QString(), QString::fromLatin1(kPortalSettingsPath),
                    QString::fromLatin1(kPortalSettings), QStringLiteral("SettingChanged"), this,
                    SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void DesktopStyleWatch::settingChanged(const QString& group, const QString& key,
                                       const QDBusVariant&) {
    // The new value is not read, so the callback learns only that a change happened; a null
    // callback is tolerated.
    if (group == QLatin1String(kPortalAppearance) && key == QLatin1String(kPortalColorScheme) &&
        m_changed)
        m_changed();
}

} // namespace zeb
