#include "platform/desktop/ColorScheme.h"

#include "platform/desktop/ProcessRunner.h"
#include "platform/desktop/SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <optional>

namespace zeb {

namespace {
const char* const kPortalService = "org.freedesktop.portal.Desktop";
const char* const kPortalPath = kPortalSettingsPath;
const char* const kSettings = kPortalSettings;
const char* const kAppearance = kPortalAppearance;
const char* const kColorScheme = kPortalColorScheme;
// The portal's values: 0 no preference, 1 dark, 2 light.
constexpr uint kPreferDark = 1;

// Read answers the value inside one variant more than ReadOne would (and some
// releases wrapped it twice): unwrapped until a plain value is left.
std::optional<uint> PortalColorScheme() {
    if (!QDBusConnection::sessionBus().isConnected())
        return std::nullopt;
    // Debian 12's portal has no ReadOne.
    const QDBusMessage reply =
        CallSessionBus(kPortalService, kPortalPath, kSettings, "Read",
                       {QString::fromLatin1(kAppearance), QString::fromLatin1(kColorScheme)});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariant value = reply.arguments().first();
    for (int depth = 0; depth < 4 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return scheme;
}
} // namespace

bool DesktopPrefersDark() {
    if (const std::optional<uint> scheme = PortalColorScheme())
        return *scheme == kPreferDark;
    const ProcessResult result =
        ProcessRunner::run({"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"},
                           std::chrono::seconds(3));
    return result.ok() && result.output.find("prefer-dark") != std::string::npos;
}

} // namespace zeb
