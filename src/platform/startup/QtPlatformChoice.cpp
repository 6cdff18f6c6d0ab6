#include "platform/startup/QtPlatformChoice.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>

namespace zeb {

std::string PreferredQtPlatform(const EnvironmentReader& env) {
    if (!env("QT_QPA_PLATFORM").empty())
        return {};
    // A compositor started from a text console leaves the session type "tty".
    const std::string session = env("XDG_SESSION_TYPE");
    const bool wayland =
        session == "wayland" || (session != "x11" && !env("WAYLAND_DISPLAY").empty());
    if (!wayland)
        return {};
    // Native Wayland stays the fallback should XWayland refuse the connection.
    return env("DISPLAY").empty() ? "wayland" : "xcb;wayland";
}

namespace {

// Runs once the QApplication has its platform: the variable was ours, and a
// program started from Zebrine (an editor, a settings page) chooses for itself.
void ForgetPlatformChoice() {
    qunsetenv("QT_QPA_PLATFORM");
}

} // namespace

void ChooseQtPlatform() {
    const std::string platform = PreferredQtPlatform([](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    });
    if (platform.empty())
        return;
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platform));
    qAddPreRoutine(ForgetPlatformChoice);
}

bool CanPlaceWindows() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace zeb
