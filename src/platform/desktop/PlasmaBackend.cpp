#include "platform/desktop/PlasmaBackend.h"

#include "platform/desktop/DesktopTools.h"
#include "platform/desktop/SessionBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QVariantMap>

namespace zeb {

namespace {
const char* const kService = "org.kde.plasmashell";
const char* const kPath = "/PlasmaShell";
const char* const kInterface = "org.kde.PlasmaShell";
// More than any desk has; ends the count should a shell answer for every number.
const uint kMaxScreens = 16;

// FillMode of org.kde.image: 0 stretched, 1 fit, 2 crop, 3 tiled, 4 tiled vertically,
// 5 tiled horizontally, 6 centred.
int FillMode(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::Tile:
        return 3;
    case WallpaperPlacement::Stretch:
        return 0;
    default:
        return 6;
    }
}

std::string Script(const WallpaperRequest& request) {
    std::string color = JsStringLiteral(HexColor(request.color));
    std::string body;
    if (request.placement == WallpaperPlacement::ColorOnly) {
        // The plain-colour wallpaper plugin is Plasma's "no picture".
        body = "d.wallpaperPlugin = \"org.kde.color\";\n"
               "d.currentConfigGroup = [\"Wallpaper\", \"org.kde.color\", \"General\"];\n"
               "d.writeConfig(\"Color\", color);\n";
    } else {
        body = "d.wallpaperPlugin = \"org.kde.image\";\n"
               "d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
               "d.writeConfig(\"Image\", image);\n"
               "d.writeConfig(\"FillMode\", " +
               std::to_string(FillMode(request.placement)) +
               ");\n"
               "d.writeConfig(\"Color\", color);\n";
    }
    // The file name enters the script only as one escaped string literal.
    if (request.monitors.empty())
        return "var image = " + JsStringLiteral(FileUri(request.file)) + ";\n" +
               "var color = " + color + ";\n" +
               "var all = desktops();\n"
               "for (var i = 0; i < all.length; ++i) {\n"
               "var d = all[i];\n" +
               body + "}\n";
    // Plasma's own screen numbers follow the order it met the outputs in; the
    // monitors are counted from the left on its layout, as everywhere else.
    std::string images = "var images = [";
    for (size_t i = 0; i < request.monitors.size(); ++i)
        images += (i ? ", " : "") + JsStringLiteral(FileUri(request.monitors[i].file));
    images += "];\n";
    return images + "var color = " + color + ";\n" +
           "var all = desktops();\n"
           "var screens = [];\n"
           "for (var i = 0; i < all.length; ++i)\n"
           "if (all[i].screen >= 0 && screens.indexOf(all[i].screen) < 0)\n"
           "screens.push(all[i].screen);\n"
           "screens.sort(function (a, b) {\n"
           "var ga = screenGeometry(a), gb = screenGeometry(b);\n"
           "return ga.x != gb.x ? ga.x - gb.x : ga.y - gb.y;\n"
           "});\n"
           "for (var i = 0; i < all.length; ++i) {\n"
           "var d = all[i];\n"
           "var k = screens.indexOf(d.screen);\n"
           "var image = images[k >= 0 && k < images.length ? k : 0];\n" +
           body + "}\n";
}

std::vector<std::string> ScriptCall(const WallpaperRequest& request) {
    // dbus-send takes everything after "string:" verbatim as the one argument.
    return {"dbus-send",
            "--session",
            "--print-reply",
            "--type=method_call",
            "--dest=org.kde.plasmashell",
            "/PlasmaShell",
            "org.kde.PlasmaShell.evaluateScript",
            "string:" + Script(request)};
}

enum class ShellAnswer { Set, Failed, NotOffered };

QDBusMessage Call(const char* method, const QVariantList& arguments) {
    return CallSessionBus(kService, kPath, kInterface, method, arguments);
}

bool IsError(const QDBusMessage& reply) {
    return reply.type() != QDBusMessage::ReplyMessage;
}

// "org.kde.PlasmaShell.setWallpaper(1): " and the bus's error, for the log.
std::string Refusal(const char* method, uint screen, const QDBusMessage& reply) {
    const QString said = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return std::string(kInterface) + "." + method + "(" + std::to_string(screen) +
           "): " + (said.isEmpty() ? std::string("no answer") : said.toStdString());
}

// Plasma 5.27 has neither wallpaper nor setWallpaper, and its QtDBus says so with
// UnknownMethod. No shell on the bus at all is left to the script path too, which
// fails there as it always did.
bool NotOffered(const QDBusMessage& reply) {
    const QDBusError::ErrorType type = QDBusError(reply).type();
    return type == QDBusError::UnknownMethod || type == QDBusError::ServiceUnknown;
}

// Errors that come from the bus rather than from the shell: the shell did not
// answer, so they say nothing about its screens.
bool Unanswered(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ErrorMessage)
        return true;
    switch (QDBusError(reply).type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
    case QDBusError::NoMemory:
    case QDBusError::ServiceUnknown:
        return true;
    default:
        return false;
    }
}

// The plugin and its [Wallpaper][plugin][General] entries, as the script writes them.
QVariantMap Parameters(const WallpaperRequest& request) {
    const QString color = QString::fromStdString(HexColor(request.color));
    if (request.placement == WallpaperPlacement::ColorOnly)
        return {{QStringLiteral("Color"), color}};
    return {{QStringLiteral("Image"), QString::fromStdString(FileUri(request.file))},
            {QStringLiteral("FillMode"), FillMode(request.placement)},
            {QStringLiteral("Color"), color}};
}

// Plasma 6 takes the wallpaper one screen per call and animates the change, and it
// still takes it where a kiosk restriction or locked widgets refuse every script.
//
// Plasma numbers its screens 0, 1, 2, ... without gaps. Asked about a number it
// does not have, it answers with an error or, in some releases, with no entries at
// all; a screen it has always names its wallpaper plugin. The first of these
// questions also tells Plasma 5.27 apart, at no extra round trip (introspection
// would cost one, and an XML parse, at every change). Nothing is kept between
// changes: the shell may be restarted or upgraded while the program runs for days.
ShellAnswer SetEveryScreen(const WallpaperRequest& request, std::string& why) {
    if (!QDBusConnection::sessionBus().isConnected())
        return ShellAnswer::NotOffered;
    uint screens = 0;
    for (; screens < kMaxScreens; ++screens) {
        const QDBusMessage reply = Call("wallpaper", {QVariant::fromValue(screens)});
        if (IsError(reply)) {
            if (screens == 0 && NotOffered(reply))
                return ShellAnswer::NotOffered;
            if (Unanswered(reply)) {
                why = Refusal("wallpaper", screens, reply);
                return ShellAnswer::Failed;
            }
            break;
        }
        const QVariantMap current = qdbus_cast<QVariantMap>(reply.arguments().value(0));
        if (!current.contains(QStringLiteral("wallpaperPlugin")))
            break;
    }
    if (screens == 0) {
        why = std::string(kInterface) + ".wallpaper(0): the shell has no screen";
        return ShellAnswer::Failed;
    }
    const QString plugin = request.placement == WallpaperPlacement::ColorOnly
                               ? QStringLiteral("org.kde.color")
                               : QStringLiteral("org.kde.image");
    const QVariantMap parameters = Parameters(request);
    for (uint screen = 0; screen < screens; ++screen) {
        const QDBusMessage reply =
            Call("setWallpaper", {plugin, parameters, QVariant::fromValue(screen)});
        if (IsError(reply)) {
            if (screen == 0 && NotOffered(reply))
                return ShellAnswer::NotOffered;
            why = Refusal("setWallpaper", screen, reply);
            return ShellAnswer::Failed;
        }
    }
    return ShellAnswer::Set;
}
} // namespace

std::string PlasmaBackend::name() const {
    return "plasma";
}

bool PlasmaBackend::apply(const WallpaperRequest& request) {
    // Only the script knows where each screen lies.
    if (!request.monitors.empty())
        return runAll({ScriptCall(request)});
    std::string why;
    switch (SetEveryScreen(request, why)) {
    case ShellAnswer::Set:
        return true;
    case ShellAnswer::Failed:
        return fail(why);
    case ShellAnswer::NotOffered:
        break;
    }
    return runAll({ScriptCall(request)});
}

} // namespace zeb
