#include "platform/desktop/XfceBackend.h"

#include "platform/desktop/DesktopTools.h"
#include "platform/desktop/MonitorLayout.h"
#include "platform/desktop/ProcessRunner.h"
#include "platform/desktop/SessionBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantList>
#include <QVariantMap>
#include <charconv>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

// Xlib's macros (None, Bool, Status) break Qt's headers: it comes after them.
#include <X11/Xlib.h>

namespace zeb {

namespace {
const char* const kChannel = "xfce4-desktop";
const std::string kLastImage = "/last-image";
// Used when xfdesktop has not written any backdrop yet.
const char* const kFirstBackdrop = "/backdrop/screen0/monitor0/workspace0";
// image-style: 0 none, 1 centred, 2 tiled, 3 stretched, 4 scaled, 5 zoomed.
const char* ImageStyle(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::Tile:
        return "2";
    case WallpaperPlacement::Center:
        return "1";
    case WallpaperPlacement::Stretch:
    case WallpaperPlacement::Span:
        return "3";
    case WallpaperPlacement::ColorOnly:
        break;
    }
    return "0";
}
// color-style 0 is a solid colour, taken from rgba1.
const char* const kSolidColor = "0";
// xfdesktop names a monitor's backdrop after the monitor, so a monitor it meets
// for the first time (plugged in after the change) has none of ours. It then takes
// the picture and style its older versions kept per monitor number, under
// ".../monitorN/image-path"; those are set for this many monitor numbers.
const int kLaterMonitors = 8;

// xfconfd on the session bus. Every backdrop of every output and workspace is a
// handful of properties; xfconf-query would start a process for each, hundreds
// for a machine with several outputs, where a call on the bus takes a fraction of
// a millisecond.
const char* const kXfconfService = "org.xfce.Xfconf";
const char* const kXfconfPath = "/org/xfce/Xfconf";
const char* const kXfconfInterface = "org.xfce.Xfconf";
QDBusMessage XfconfCall(const char* method, const QVariantList& arguments) {
    return CallSessionBus(kXfconfService, kXfconfPath, kXfconfInterface, method, arguments);
}

// The channel's property names under /backdrop, or nothing when no xfconfd can be
// reached on the bus (then xfconf-query is the way, as it finds its own).
std::optional<std::vector<std::string>> ListOverBus() {
    if (!QDBusConnection::sessionBus().isConnected())
        return std::nullopt;
    const QDBusMessage reply = XfconfCall(
        "GetAllProperties", {QString::fromLatin1(kChannel), QStringLiteral("/backdrop")});
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    std::vector<std::string> names;
    const QVariantMap all = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        names.push_back(it.key().toStdString());
    return names;
}

// The xfconf-query command line `argv` ("-p PROPERTY -n -t TYPE... -s VALUE...")
// as one SetProperty call: the same property, types and values. Empty when it was
// set, else the call and why it failed.
std::string SetOverBus(const std::vector<std::string>& argv) {
    std::string property;
    std::vector<std::string> types, values;
    for (size_t i = 0; i + 1 < argv.size(); ++i) {
        if (argv[i] == "-p")
            property = argv[++i];
        else if (argv[i] == "-t")
            types.push_back(argv[++i]);
        else if (argv[i] == "-s")
            values.push_back(argv[++i]);
    }
    const std::string call = std::string(kXfconfInterface) + ".SetProperty " + kChannel + " " +
                             (property.empty() ? std::string("(no property)") : property);
    if (property.empty() || types.empty() || types.size() != values.size())
        return call + ": not one value for each type";
    auto one = [](const std::string& type, const std::string& text) -> QVariant {
        if (type == "bool")
            return text == "true";
        if (type == "int")
            return std::stoi(text);
        if (type == "double")
            return std::stod(text);
        return QString::fromStdString(text);
    };
    QVariant value;
    if (types.size() == 1) {
        value = one(types[0], values[0]);
    } else {
        // An array is a list of variants on the bus ("av"), as QVariantList goes.
        QVariantList list;
        for (size_t i = 0; i < types.size(); ++i)
            list.push_back(one(types[i], values[i]));
        value = list;
    }
    const QDBusMessage reply =
        XfconfCall("SetProperty", {QString::fromLatin1(kChannel), QString::fromStdString(property),
                                   QVariant::fromValue(QDBusVariant(value))});
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {};
    const QString said = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return call + ": " + (said.isEmpty() ? std::string("no answer") : said.toStdString());
}

// The picture for a backdrop ".../monitor<output>/workspace<n>" or, as older
// xfdesktops number them, ".../monitor<number>/...": the monitor's own when the
// change has one per monitor, else the change's.
const std::string& FileFor(const WallpaperRequest& request, const std::string& backdrop) {
    const std::string prefix = "/backdrop/screen0/monitor";
    if (request.monitors.empty() || backdrop.rfind(prefix, 0) != 0)
        return request.file;
    const size_t end = backdrop.find('/', prefix.size());
    const std::string monitor = backdrop.substr(prefix.size(), end - prefix.size());
    for (const MonitorWallpaper& m : request.monitors) {
        if (!m.monitor.name.empty() && m.monitor.name == monitor)
            return m.file;
    }
    if (!monitor.empty() && monitor.find_first_not_of("0123456789") == std::string::npos &&
        monitor.size() < 3) {
        const size_t number = std::stoul(monitor);
        if (number < request.monitors.size())
            return request.monitors[number].file;
    }
    return request.file;
}

// Formats a colour channel as xfconf reads doubles: always with '.', whatever
// locale the program runs in.
std::string Channel(uint8_t value) {
    char text[32];
    auto r = std::to_chars(text, text + sizeof text, value / 255.0, std::chars_format::fixed, 6);
    return std::string(text, r.ptr);
}
} // namespace

std::string XfceBackend::name() const {
    return "xfce";
}

XfceBackend::Layout XfceBackend::ReadLayout() {
    Layout layout;
    std::unique_ptr<Display, int (*)(Display*)> d(XOpenDisplay(nullptr), XCloseDisplay);
    if (!d)
        return layout;
    layout.outputs = ReadOutputNames(d.get());
    layout.workspaces = ReadWorkspaceCount(d.get());
    return layout;
}

bool XfceBackend::layoutChanged() {
    return !m_written.outputs.empty() && ReadLayout() != m_written;
}

bool XfceBackend::apply(const WallpaperRequest& request) {
    std::optional<std::vector<std::string>> names = ListOverBus();
    const bool overBus = names.has_value();
    if (!overBus) {
        const std::vector<std::string> list = {"xfconf-query", "-c", kChannel, "-l"};
        ProcessResult listed = ProcessRunner::run(list);
        if (!listed.ok())
            return fail(CommandText(list) + ": " + listed.error);
        names.emplace();
        std::istringstream lines(listed.output);
        for (std::string line; std::getline(lines, line);)
            names->push_back(line);
    }
    std::set<std::string> backdrops;
    for (const std::string& line : *names) {
        if (line.rfind("/backdrop/", 0) == 0 && line.size() > kLastImage.size() &&
            line.compare(line.size() - kLastImage.size(), kLastImage.size(), kLastImage) == 0)
            backdrops.insert(line.substr(0, line.size() - kLastImage.size()));
    }
    // xfdesktop 4.20 writes no backdrop of its own until one is chosen, and reads
    // each monitor's as ".../monitor<output name>/workspace<n>"; older ones wrote
    // theirs at start, and the list above holds them. Every output the server
    // has, plugged in or not, gets its backdrops, so a monitor plugged in later
    // shows the picture with nothing more from us.
    m_written = ReadLayout();
    for (const std::string& output : m_written.outputs) {
        // xfconf refuses a property name with other characters, and one refusal
        // would stop the whole change.
        if (output.empty() || output.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                       "abcdefghijklmnopqrstuvwxyz"
                                                       "0123456789_-") != std::string::npos)
            continue;
        for (int w = 0; w < m_written.workspaces; ++w)
            backdrops.insert("/backdrop/screen0/monitor" + output + "/workspace" +
                             std::to_string(w));
    }
    if (backdrops.empty())
        backdrops.insert(kFirstBackdrop);

    // -n creates a property that is missing and sets one that exists.
    auto set = [](const std::string& property, const char* type, const std::string& value) {
        return std::vector<std::string>{"xfconf-query", "-c", kChannel, "-p", property,
                                        "-n",           "-t", type,     "-s", value};
    };
    std::vector<std::vector<std::string>> commands;
    for (const std::string& b : backdrops) {
        const std::string& file = FileFor(request, b);
        commands.push_back(set(b + "/backdrop-cycle-enable", "bool", "false"));
        commands.push_back(set(b + "/color-style", "int", kSolidColor));
        commands.push_back({"xfconf-query", "-c",
                            kChannel,       "-p",
                            b + "/rgba1",   "-n",
                            "-t",           "double",
                            "-t",           "double",
                            "-t",           "double",
                            "-t",           "double",
                            "-s",           Channel(request.color.r),
                            "-s",           Channel(request.color.g),
                            "-s",           Channel(request.color.b),
                            "-s",           "1.000000"});
        if (request.placement != WallpaperPlacement::ColorOnly)
            commands.push_back(set(b + kLastImage, "string", file));
        commands.push_back(set(b + "/image-style", "int", ImageStyle(request.placement)));
    }
    const bool picture = request.placement != WallpaperPlacement::ColorOnly;
    for (int i = 0; i < kLaterMonitors; ++i) {
        const std::string monitor = "/backdrop/screen0/monitor" + std::to_string(i);
        if (picture)
            commands.push_back(
                set(monitor + "/image-path", "string",
                    FileFor(request, "/backdrop/screen0/monitor" + std::to_string(i) + "/")));
        commands.push_back(set(monitor + "/image-show", "bool", picture ? "true" : "false"));
        commands.push_back(set(monitor + "/image-style", "int", ImageStyle(request.placement)));
    }
    if (!overBus)
        return runAll(commands);
    for (const auto& command : commands) {
        if (std::string why = SetOverBus(command); !why.empty())
            return fail(why);
    }
    return true;
}

} // namespace zeb
