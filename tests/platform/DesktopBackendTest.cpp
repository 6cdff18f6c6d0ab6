#include "core/Model.h"
#include "engine/WallpaperApplier.h"
#include "fakes/ChildProcess.h"
#include "fakes/Fakes.h"
#include "fakes/WallpaperPipeline.h"
#include "platform/Folders.h"
#include "platform/RegistryFile.h"
#include "platform/desktop/BackendFactory.h"
#include "platform/desktop/LinuxDesktopService.h"
#include "platform/desktop/ProcessRunner.h"
#include "platform/desktop/SwaybgBackend.h"
#include "platform/picture/ImageSurface.h"
#include "platform/picture/SavedBitmap.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QImage>
#include <QMutex>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <tuple>

namespace zeb {
namespace {

namespace fs = std::filesystem;
using Call = std::vector<std::string>;

std::string SearchPath() {
    const char* path = std::getenv("PATH");
    return path ? path : "";
}

// Stand-ins for the desktops' tools, first on PATH: each appends its name and its
// argument vector (each argument NUL-terminated, so scripts may span lines) to a log, prints
// NAME.out if present, and writes what it was told to say (no single quotes) to stderr.
class ToolStandIns {
  public:
    ToolStandIns() : m_folder(m_home.root() + "bin/") {
        fs::create_directories(m_folder);
        for (const char* tool :
             {"gsettings", "xfconf-query", "dbus-send", "pcmanfm", "pcmanfm-qt", "swaymsg"})
            add(tool);
    }

    void add(const std::string& tool, int exitCode = 0, const std::string& says = {}) {
        const std::string script = m_folder + tool;
        std::ofstream(script) << "#!/bin/sh\n"
                              << "{ printf '\\036%s\\0' '" << tool << "'; "
                              << "for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } >> '" << log()
                              << "'\n"
                              << "[ -f '" << script << ".out' ] && cat '" << script << ".out'\n"
                              << "printf '%s' '" << says << "' >&2\n"
                              << "exit " << exitCode << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    void setOutput(const std::string& tool, const std::string& text) {
        test::WriteBytes(m_folder + tool + ".out", text);
    }
    std::vector<Call> calls() const {
        std::vector<Call> out;
        std::ifstream in(log());
        for (std::string arg; std::getline(in, arg, '\0');) {
            if (!arg.empty() && arg[0] == '\036') {
                out.emplace_back();
                arg.erase(0, 1);
            }
            if (!out.empty())
                out.back().push_back(arg);
        }
        return out;
    }
    void clearLog() { fs::remove(log()); }
    const std::string& root() const { return m_home.root(); }

  private:
    std::string log() const { return m_home.root() + "calls.log"; }
    test::TempHome m_home;
    std::string m_folder;
    test::ScopedEnv m_path{"PATH", (m_folder + ":" + SearchPath()).c_str()};
};

bool Has(const std::vector<Call>& calls, const Call& wanted) {
    return std::find(calls.begin(), calls.end(), wanted) != calls.end();
}

std::string Joined(const std::vector<Call>& calls) {
    std::ostringstream out;
    for (const Call& c : calls) {
        for (const std::string& a : c)
            out << '[' << a << ']';
        out << '\n';
    }
    return out.str();
}

// One session bus of the test's own for every test here: no test may reach the
// desktop of whoever runs them, and "no shell on the bus" must be true. Qt joins
// the session bus once, at its first use, so the address is set before any test.
// The bus knows no services to start, so nothing real answers on it.
class PrivateSessionBus : public testing::Environment {
  public:
    static QString address() { return QString::fromStdString(s_address); }

    void SetUp() override {
        m_folder = std::make_unique<test::TempFolder>();
        const std::string config = m_folder->path() + "bus.conf";
        test::WriteBytes(config, "<busconfig><type>session</type>"
                                 "<listen>unix:dir=" +
                                     m_folder->path() +
                                     "</listen><auth>EXTERNAL</auth>"
                                     "<policy context=\"default\"><allow send_destination=\"*\"/>"
                                     "<allow receive_sender=\"*\"/><allow own=\"*\"/>"
                                     "</policy></busconfig>\n");
        m_daemon = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{"dbus-daemon", "--config-file=" + config, "--nofork",
                                     "--print-address"},
            true, true);
        test::PollUntil(
            [&] {
                return m_daemon->output().find('\n') != std::string::npos || !m_daemon->running();
            },
            std::chrono::seconds(10));
        const std::string printed = m_daemon->output();
        s_address = printed.substr(0, printed.find('\n'));
        ASSERT_FALSE(s_address.empty()) << "dbus-daemon gave no address";
        m_env = std::make_unique<test::ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", s_address.c_str());
        // Had anything joined the session bus before now, it would be someone else's.
        const QString probe = QStringLiteral("zeb-bus-probe");
        const QString id = BusId(QDBusConnection::connectToBus(address(), probe));
        QDBusConnection::disconnectFromBus(probe);
        ASSERT_FALSE(id.isEmpty());
        ASSERT_EQ(BusId(QDBusConnection::sessionBus()), id) << "the session bus is not the test's";
    }
    void TearDown() override {
        m_daemon.reset();
        m_env.reset();
        m_folder.reset();
    }

  private:
    static QString BusId(const QDBusConnection& bus) {
        const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId"));
        return reply.arguments().value(0).toString();
    }

    static inline std::string s_address;
    std::unique_ptr<test::TempFolder> m_folder;
    std::unique_ptr<test::ChildProcess> m_daemon;
    std::unique_ptr<test::ScopedEnv> m_env;
};
testing::Environment* const kPrivateBus = testing::AddGlobalTestEnvironment(new PrivateSessionBus);

const Rgb kColor{0x10, 0x20, 0x30};
const char* const kGnome = "org.gnome.desktop.background";
const char* const kCinnamon = "org.cinnamon.desktop.background";
const char* const kMate = "org.mate.background";

TEST(DesktopBackendTest, EachDesktopGetsItsOwnKeysAndPlacementValues) {
    ToolStandIns tools;
    tools.setOutput("xfconf-query", "/backdrop/screen0/monitorHDMI-1/workspace0/color-style\n"
                                    "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
                                    "/backdrop/screen0/monitorDP-2/workspace1/last-image\n"
                                    "/desktop-icons/style\n");
    const std::string file = "/pics/a b.bmp";
    const std::string uri = "'file:///pics/a%20b.bmp'";
    const std::string xfce0 = "/backdrop/screen0/monitorHDMI-1/workspace0";
    const std::string xfce1 = "/backdrop/screen0/monitorDP-2/workspace1";
    auto xfconf = [](const std::string& p, const char* type, const std::string& v) {
        return Call{"xfconf-query", "-c", "xfce4-desktop", "-p", p, "-n", "-t", type, "-s", v};
    };
    using P = WallpaperPlacement;
    struct Row {
        DesktopKind kind;
        P placement;
        std::vector<Call> expected;
        std::vector<Call> absent;
    };
    const std::vector<Row> rows = {
        {DesktopKind::Gnome,
         P::Tile,
         {{"gsettings", "set", kGnome, "picture-options", "'wallpaper'"},
          {"gsettings", "set", kGnome, "picture-uri", uri},
          {"gsettings", "set", kGnome, "picture-uri-dark", uri},
          {"gsettings", "set", kGnome, "primary-color", "'#102030'"}},
         {}},
        {DesktopKind::Gnome,
         P::Center,
         {{"gsettings", "set", kGnome, "picture-options", "'centered'"},
          {"gsettings", "set", kGnome, "picture-uri-dark", uri}},
         {}},
        {DesktopKind::Gnome,
         P::ColorOnly,
         {{"gsettings", "set", kGnome, "picture-options", "'none'"},
          {"gsettings", "set", kGnome, "color-shading-type", "'solid'"},
          {"gsettings", "set", kGnome, "primary-color", "'#102030'"}},
         {{"gsettings", "set", kGnome, "picture-uri", uri}}},
        {DesktopKind::Cinnamon,
         P::Tile,
         {{"gsettings", "set", "org.cinnamon.desktop.background.slideshow", "slideshow-enabled",
           "false"},
          {"gsettings", "set", kCinnamon, "picture-options", "'wallpaper'"},
          {"gsettings", "set", kCinnamon, "picture-uri", uri}},
         {}},
        {DesktopKind::Cinnamon,
         P::ColorOnly,
         {{"gsettings", "set", kCinnamon, "picture-options", "'none'"},
          {"gsettings", "set", kCinnamon, "primary-color", "'#102030'"}},
         {{"gsettings", "set", kCinnamon, "picture-uri", uri}}},
        {DesktopKind::Mate,
         P::Tile,
         {{"gsettings", "set", kMate, "picture-options", "'wallpaper'"},
          {"gsettings", "set", kMate, "picture-filename", "'/pics/a b.bmp'"}},
         {}},
        {DesktopKind::Mate,
         P::Center,
         {{"gsettings", "set", kMate, "picture-options", "'centered'"}},
         {}},
        // MATE has no "none": an empty file name shows the colour alone.
        {DesktopKind::Mate,
         P::ColorOnly,
         {{"gsettings", "set", kMate, "picture-filename", "''"},
          {"gsettings", "set", kMate, "primary-color", "'#102030'"}},
         {}},
        {DesktopKind::Xfce,
         P::Tile,
         {xfconf(xfce0 + "/last-image", "string", file), xfconf(xfce0 + "/image-style", "int", "2"),
          xfconf(xfce1 + "/last-image", "string", file), xfconf(xfce1 + "/image-style", "int", "2"),
          xfconf(xfce0 + "/backdrop-cycle-enable", "bool", "false"),
          xfconf(xfce1 + "/backdrop-cycle-enable", "bool", "false")},
         {}},
        {DesktopKind::Xfce,
         P::Center,
         {xfconf(xfce0 + "/image-style", "int", "1"), xfconf(xfce1 + "/image-style", "int", "1")},
         {}},
        {DesktopKind::Xfce,
         P::ColorOnly,
         {xfconf(xfce0 + "/image-style", "int", "0"),
          xfconf(xfce0 + "/color-style", "int", "0"),
          {"xfconf-query",
           "-c",
           "xfce4-desktop",
           "-p",
           xfce0 + "/rgba1",
           "-n",
           "-t",
           "double",
           "-t",
           "double",
           "-t",
           "double",
           "-t",
           "double",
           "-s",
           "0.062745",
           "-s",
           "0.125490",
           "-s",
           "0.188235",
           "-s",
           "1.000000"},
          xfconf("/backdrop/screen0/monitor1/image-show", "bool", "false")},
         {xfconf(xfce0 + "/last-image", "string", file),
          xfconf("/backdrop/screen0/monitor1/image-path", "string", file)}},
        {DesktopKind::Lxde,
         P::Tile,
         {{"pcmanfm", "--set-wallpaper", file, "--wallpaper-mode", "tile"}},
         {}},
        {DesktopKind::Lxqt,
         P::Center,
         {{"pcmanfm-qt", "--set-wallpaper", file, "--wallpaper-mode", "center"}},
         {}},
        {DesktopKind::Lxde, P::ColorOnly, {{"pcmanfm", "--wallpaper-mode", "color"}}, {}},
        {DesktopKind::Sway,
         P::Tile,
         {{"swaymsg", "output", "*", "bg", "\"/pics/a b.bmp\"", "tile", "#102030"}},
         {}},
        {DesktopKind::Sway,
         P::Center,
         {{"swaymsg", "output", "*", "bg", "\"/pics/a b.bmp\"", "center", "#102030"}},
         {}},
        {DesktopKind::Sway,
         P::Stretch,
         {{"swaymsg", "output", "*", "bg", "\"/pics/a b.bmp\"", "stretch", "#102030"}},
         {}},
        // A monitor xfdesktop meets later starts from the per-number keys.
        {DesktopKind::Xfce,
         P::Stretch,
         {xfconf(xfce0 + "/image-style", "int", "3"), xfconf(xfce1 + "/image-style", "int", "3"),
          xfconf("/backdrop/screen0/monitor0/image-path", "string", file),
          xfconf("/backdrop/screen0/monitor7/image-style", "int", "3"),
          xfconf("/backdrop/screen0/monitor7/image-show", "bool", "true")},
         {}},
        {DesktopKind::Gnome,
         P::Stretch,
         {{"gsettings", "set", kGnome, "picture-options", "'stretched'"}},
         {}},
        {DesktopKind::Cinnamon,
         P::Stretch,
         {{"gsettings", "set", kCinnamon, "picture-options", "'stretched'"}},
         {}},
        {DesktopKind::Mate,
         P::Stretch,
         {{"gsettings", "set", kMate, "picture-options", "'stretched'"}},
         {}},
        {DesktopKind::Lxqt,
         P::Stretch,
         {{"pcmanfm-qt", "--set-wallpaper", file, "--wallpaper-mode", "stretch"}},
         {}},
        {DesktopKind::Sway,
         P::ColorOnly,
         {{"swaymsg", "output", "*", "bg", "#102030", "solid_color"}},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "desktop " << static_cast<int>(row.kind) << " placement "
                                        << static_cast<int>(row.placement));
        tools.clearLog();
        auto backend = BackendFactory::make(row.kind);
        EXPECT_TRUE(backend->readsFileLater());
        EXPECT_TRUE(backend->apply({file, row.placement, kColor}));
        const auto calls = tools.calls();
        for (const Call& c : row.expected)
            EXPECT_TRUE(Has(calls, c)) << Joined({c}) << "not among\n" << Joined(calls);
        for (const Call& c : row.absent)
            EXPECT_FALSE(Has(calls, c)) << Joined({c});
    }
}

// The Plasma script as sent: the last argument of the one dbus-send call. Without a
// shell on the bus that takes setWallpaper, the backend sends the script.
std::string PlasmaScript(ToolStandIns& tools, const WallpaperRequest& request) {
    tools.clearLog();
    EXPECT_TRUE(BackendFactory::make(DesktopKind::Plasma)->apply(request));
    const auto calls = tools.calls();
    EXPECT_EQ(calls.size(), 1u);
    if (calls.size() != 1 || calls[0].size() != 8) {
        ADD_FAILURE() << Joined(calls);
        return {};
    }
    EXPECT_EQ(calls[0][0], "dbus-send");
    EXPECT_EQ(calls[0][5], "/PlasmaShell");
    EXPECT_EQ(calls[0][6], "org.kde.PlasmaShell.evaluateScript");
    EXPECT_EQ(calls[0][7].rfind("string:", 0), 0u);
    return calls[0][7].substr(7);
}

TEST(DesktopBackendTest, PlasmaScriptSetsImageAndFillMode) {
    ToolStandIns tools;
    using P = WallpaperPlacement;
    const std::string tiled = PlasmaScript(tools, {"/pics/a.bmp", P::Tile, kColor});
    EXPECT_NE(tiled.find("var image = \"file:///pics/a.bmp\";"), std::string::npos) << tiled;
    EXPECT_NE(tiled.find("\"org.kde.image\""), std::string::npos);
    EXPECT_NE(tiled.find("writeConfig(\"FillMode\", 3)"), std::string::npos);
    EXPECT_NE(tiled.find("\"#102030\""), std::string::npos);
    const std::string centred = PlasmaScript(tools, {"/pics/a.bmp", P::Center, kColor});
    EXPECT_NE(centred.find("writeConfig(\"FillMode\", 6)"), std::string::npos);
    const std::string stretched = PlasmaScript(tools, {"/pics/a.bmp", P::Stretch, kColor});
    EXPECT_NE(stretched.find("writeConfig(\"FillMode\", 0)"), std::string::npos);
    const std::string plain = PlasmaScript(tools, {"", P::ColorOnly, kColor});
    EXPECT_NE(plain.find("wallpaperPlugin = \"org.kde.color\""), std::string::npos);
    EXPECT_EQ(plain.find("FillMode"), std::string::npos);
}

// A name built to break out of a quoted argument, a shell word or a script literal.
TEST(DesktopBackendTest, HostileFileNameStaysOneArgumentAndOneLiteral) {
    ToolStandIns tools;
    const std::string file = "/pics/it's \"my\" wall'); evil(\"x\\.bmp";
    using P = WallpaperPlacement;

    tools.clearLog();
    ASSERT_TRUE(BackendFactory::make(DesktopKind::Lxqt)->apply({file, P::Tile, kColor}));
    EXPECT_EQ(tools.calls(), (std::vector<Call>{{"pcmanfm-qt", "--set-wallpaper", file,
                                                 "--wallpaper-mode", "tile"}}));

    tools.clearLog();
    ASSERT_TRUE(BackendFactory::make(DesktopKind::Mate)->apply({file, P::Tile, kColor}));
    EXPECT_TRUE(Has(tools.calls(), {"gsettings", "set", kMate, "picture-filename",
                                    "'/pics/it\\'s \"my\" wall\\'); evil(\"x\\\\.bmp'"}))
        << Joined(tools.calls());

    // Plasma: the file reaches the script as one string literal, percent-encoded,
    // so nothing of the name is left outside it.
    const std::string script = PlasmaScript(tools, {file, P::Center, kColor});
    EXPECT_NE(script.find("var image = \"file:///pics/it%27s%20%22my%22%20wall%27%29%3B%20evil%28"
                          "%22x%5C.bmp\";"),
              std::string::npos)
        << script;
    EXPECT_EQ(script.find("evil("), std::string::npos);

    // sway re-parses its command line and expands the name; such a name is refused.
    tools.clearLog();
    EXPECT_FALSE(BackendFactory::make(DesktopKind::Sway)->apply({file, P::Tile, kColor}));
    EXPECT_TRUE(tools.calls().empty());
}

// What a fake Plasma shell was asked to set.
struct SetCall {
    QString plugin;
    QVariantMap parameters;
    uint screen = 0;
    bool operator==(const SetCall&) const = default;
};

void PrintTo(const SetCall& call, std::ostream* out) {
    *out << "screen " << call.screen << ' ' << call.plugin.toStdString();
    for (auto it = call.parameters.cbegin(); it != call.parameters.cend(); ++it)
        *out << ' ' << it.key().toStdString() << '=' << it.value().toString().toStdString() << " ("
             << it.value().typeName() << ')';
}

// Written on the shell's thread, read on the test's.
class SetCallLog {
  public:
    void add(SetCall call) {
        QMutexLocker lock(&m_mutex);
        m_calls.push_back(std::move(call));
    }
    std::vector<SetCall> calls() {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

  private:
    QMutex m_mutex;
    std::vector<SetCall> m_calls;
};

struct ShellBehaviour {
    uint screens = 2;
    // Asked about a screen it does not have, the shell answers with an error, or
    // with no entries at all as some Plasma 6 releases do.
    bool unknownScreenIsError = true;
    // setWallpaper on this screen answers with an error.
    int refusedScreen = -1;
    // Never answers anything.
    bool hung = false;
};

// org.kde.PlasmaShell as Plasma 6 has it, for the methods the backend calls.
class Plasma6Shell : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.PlasmaShell")

  public:
    Plasma6Shell(ShellBehaviour behaviour, SetCallLog& log) : m_behaviour(behaviour), m_log(log) {}

  public slots:
    QVariantMap wallpaper(uint screen) {
        if (m_behaviour.hung) {
            setDelayedReply(true);
            return {};
        }
        if (screen < m_behaviour.screens)
            return {{"wallpaperPlugin", "org.kde.image"}, {"Image", "file:///old.png"}};
        if (m_behaviour.unknownScreenIsError)
            sendErrorReply(QDBusError::InvalidArgs, "no such screen");
        return {};
    }
    void setWallpaper(const QString& plugin, const QVariantMap& parameters, uint screen) {
        m_log.add({plugin, parameters, screen});
        if (static_cast<int>(screen) == m_behaviour.refusedScreen)
            sendErrorReply(QDBusError::Failed, "refused");
    }

  private:
    ShellBehaviour m_behaviour;
    SetCallLog& m_log;
};

// org.kde.PlasmaShell as Plasma 5.27 has it: scripts only.
class Plasma5Shell : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.PlasmaShell")

  public slots:
    QString evaluateScript(const QString&) { return {}; }
};

// A shell owning org.kde.plasmashell on the test's bus, with a connection and a
// thread of its own: the backend's calls block the test's thread until answered.
class FakeShell {
  public:
    explicit FakeShell(std::unique_ptr<QObject> shell)
        : m_name(QStringLiteral("fake-plasmashell-%1").arg(++s_count)),
          m_bus(QDBusConnection::connectToBus(PrivateSessionBus::address(), m_name)),
          m_shell(std::move(shell)) {
        m_shell->moveToThread(&m_thread);
        m_thread.start();
        m_registered = m_bus.registerService(kService) &&
                       m_bus.registerObject(kPath, m_shell.get(), QDBusConnection::ExportAllSlots);
    }
    ~FakeShell() {
        m_bus.unregisterObject(kPath);
        m_bus.unregisterService(kService);
        QDBusConnection::disconnectFromBus(m_name);
        m_thread.quit();
        m_thread.wait();
    }
    FakeShell(const FakeShell&) = delete;
    FakeShell& operator=(const FakeShell&) = delete;

    bool registered() const { return m_registered; }

  private:
    static constexpr const char* kService = "org.kde.plasmashell";
    static constexpr const char* kPath = "/PlasmaShell";
    static inline int s_count = 0;
    QString m_name;
    QDBusConnection m_bus;
    QThread m_thread;
    std::unique_ptr<QObject> m_shell;
    bool m_registered = false;
};

TEST(PlasmaShellTest, Plasma6SetsEachScreenThroughSetWallpaper) {
    ToolStandIns tools;
    using P = WallpaperPlacement;
    const QString image = "org.kde.image";
    const QString uri = "file:///pics/a%20b.bmp";
    const QString color = "#102030";
    const struct {
        const char* name;
        ShellBehaviour shell;
        WallpaperRequest request;
        QString plugin;
        QVariantMap parameters;
    } rows[] = {
        {"tiled",
         {},
         {"/pics/a b.bmp", P::Tile, kColor},
         image,
         {{"Image", uri}, {"FillMode", 3}, {"Color", color}}},
        {"centred",
         {},
         {"/pics/a b.bmp", P::Center, kColor},
         image,
         {{"Image", uri}, {"FillMode", 6}, {"Color", color}}},
        {"stretched",
         {},
         {"/pics/a b.bmp", P::Stretch, kColor},
         image,
         {{"Image", uri}, {"FillMode", 0}, {"Color", color}}},
        {"colour only", {}, {"", P::ColorOnly, kColor}, "org.kde.color", {{"Color", color}}},
        {"one screen, a missing one answered with nothing",
         {.screens = 1, .unknownScreenIsError = false},
         {"/pics/a b.bmp", P::Tile, kColor},
         image,
         {{"Image", uri}, {"FillMode", 3}, {"Color", color}}},
        {"three screens, a missing one answered with nothing",
         {.screens = 3, .unknownScreenIsError = false},
         {"", P::ColorOnly, kColor},
         "org.kde.color",
         {{"Color", color}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetCallLog log;
        FakeShell shell(std::make_unique<Plasma6Shell>(row.shell, log));
        ASSERT_TRUE(shell.registered());
        tools.clearLog();
        EXPECT_TRUE(BackendFactory::make(DesktopKind::Plasma)->apply(row.request));
        std::vector<SetCall> expected;
        for (uint screen = 0; screen < row.shell.screens; ++screen)
            expected.push_back({row.plugin, row.parameters, screen});
        EXPECT_EQ(log.calls(), expected);
        EXPECT_TRUE(tools.calls().empty()) << Joined(tools.calls());
    }
}

// Plasma 5.27 has no setWallpaper: its script interface still sets the wallpaper.
TEST(PlasmaShellTest, Plasma5GetsTheScript) {
    ToolStandIns tools;
    FakeShell shell(std::make_unique<Plasma5Shell>());
    ASSERT_TRUE(shell.registered());
    const std::string script =
        PlasmaScript(tools, {"/pics/a.bmp", WallpaperPlacement::Tile, kColor});
    EXPECT_NE(script.find("writeConfig(\"FillMode\", 3)"), std::string::npos) << script;
}

// A shell that refuses, has no screen or does not answer fails the change; the
// script would not fare better, and a hung shell is not waited for twice.
TEST(PlasmaShellTest, ShellThatFailsFailsTheChangeWithoutTheScript) {
    ToolStandIns tools;
    const struct {
        const char* name;
        ShellBehaviour shell;
        size_t setCalls;
    } rows[] = {
        {"second screen refused", {.screens = 2, .refusedScreen = 1}, 2},
        {"first screen refused", {.screens = 2, .refusedScreen = 0}, 1},
        {"no screen", {.screens = 0}, 0},
        {"hung", {.hung = true}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetCallLog log;
        FakeShell shell(std::make_unique<Plasma6Shell>(row.shell, log));
        ASSERT_TRUE(shell.registered());
        tools.clearLog();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(BackendFactory::make(DesktopKind::Plasma)
                         ->apply({"/pics/a.bmp", WallpaperPlacement::Center, kColor}));
        // Far below D-Bus's own 25 s, however loaded the machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(log.calls().size(), row.setCalls);
        EXPECT_TRUE(tools.calls().empty()) << Joined(tools.calls());
    }
}

TEST(DesktopBackendTest, FailingOrMissingToolIsReportedAsFailure) {
    ToolStandIns tools;
    tools.add("gsettings", 1);
    EXPECT_FALSE(BackendFactory::make(DesktopKind::Gnome)
                     ->apply({"/pics/a.bmp", WallpaperPlacement::Tile, kColor}));
    // Only the first failure is run: the rest of the keys are not half-written on.
    EXPECT_EQ(tools.calls().size(), 1u);

    const test::ScopedEnv noTools("PATH", (tools.root() + "empty").c_str());
    EXPECT_FALSE(BackendFactory::make(DesktopKind::Sway)
                     ->apply({"/pics/a.bmp", WallpaperPlacement::Tile, kColor}));
}

// A stand-in swaybg that stays up like the real one (or ends at once with `exitCode`)
// and writes its process number and arguments to swaybg-PID.
void AddSwaybg(const std::string& folder, int exitCode = -1) {
    const std::string script = folder + "swaybg";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "printf '%s\\n' \"$@\" > '" << folder << "swaybg-'$$\n"
                          << (exitCode >= 0 ? "exit " + std::to_string(exitCode) + "\n"
                                            : "while :; do /bin/sleep 1; done\n");
    fs::permissions(script, fs::perms::owner_all);
}

// The swaybg processes the stand-in started, by number, with their arguments.
std::map<long, std::string> SwaybgRuns(const std::string& folder) {
    std::map<long, std::string> runs;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("swaybg-", 0) == 0)
            runs[std::stol(name.substr(7))] = test::ReadBytes(entry.path().string());
    }
    return runs;
}

bool Alive(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

TEST(SwaybgBackendTest, NewBackgroundStartsBeforeTheOldEndsAndMissingSwaybgIsToldOnce) {
    test::TempHome home;
    const std::string bin = home.root() + "bin/";
    fs::create_directories(bin);
    const test::ScopedEnv path("PATH", bin.c_str());
    test::ScriptedMessageBox boxes;
    const ScopedHost services(Host{.messageBox = &boxes});
    SwaybgBackend backend(home.root() + "state");

    // Without swaybg the change fails, and the user hears it once, not at every change.
    EXPECT_FALSE(backend.apply({"/pics/a.bmp", WallpaperPlacement::Tile, kColor}));
    EXPECT_FALSE(backend.apply({"/pics/a.bmp", WallpaperPlacement::Center, kColor}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].style, MbOk | MbIconExclamation);
    EXPECT_NE(boxes.shown[0].text.find("壁紙を設定できません"), std::string::npos);

    AddSwaybg(bin);
    ASSERT_TRUE(backend.apply({"/pics/a b.bmp", WallpaperPlacement::Stretch, kColor}));
    auto runs = SwaybgRuns(bin);
    ASSERT_EQ(runs.size(), 1u);
    const long first = runs.begin()->first;
    EXPECT_EQ(runs.begin()->second, "-c\n#102030\n-i\n/pics/a b.bmp\n-m\nstretch\n");
    EXPECT_TRUE(Alive(first));

    // A swaybg that gives up (a picture it cannot read) fails the change and leaves
    // the one showing in place.
    AddSwaybg(bin, 1);
    EXPECT_FALSE(backend.apply({"/pics/b.bmp", WallpaperPlacement::Tile, kColor}));
    EXPECT_TRUE(Alive(first));

    AddSwaybg(bin);
    ASSERT_TRUE(backend.apply({"", WallpaperPlacement::ColorOnly, kColor}));
    runs = SwaybgRuns(bin);
    ASSERT_EQ(runs.size(), 3u);
    long last = 0;
    for (const auto& [pid, args] : runs) {
        if (args == "-c\n#102030\n-m\nsolid_color\n")
            last = pid;
    }
    ASSERT_NE(last, 0) << "no colour-only swaybg";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Alive(first); }, 5000));
    EXPECT_TRUE(Alive(last));
    // A later run ends the one this run left showing, and nothing else.
    AddSwaybg(bin);
    SwaybgBackend later(home.root() + "state");
    ASSERT_TRUE(later.apply({"/pics/c.bmp", WallpaperPlacement::Center, kColor}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Alive(last); }, 5000));
    for (const auto& [pid, args] : SwaybgRuns(bin))
        kill(static_cast<pid_t>(pid), SIGTERM);
}

TEST(SwaybgBackendTest, ALinkInTheStateFilesPlaceIsNotFollowed) {
    test::TempHome home;
    const std::string bin = home.root() + "bin/";
    fs::create_directories(bin);
    const test::ScopedEnv path("PATH", bin.c_str());
    AddSwaybg(bin);
    const std::string precious = home.root() + "precious";
    test::WriteBytes(precious, "keep me\n");
    fs::create_symlink(precious, home.root() + "state");
    SwaybgBackend backend(home.root() + "state");
    EXPECT_TRUE(backend.apply({"/pics/a.bmp", WallpaperPlacement::Tile, kColor}));
    EXPECT_EQ(test::ReadBytes(precious), "keep me\n");
    for (const auto& [pid, args] : SwaybgRuns(bin))
        kill(static_cast<pid_t>(pid), SIGTERM);
}

TEST(ProcessRunnerTest, ReportsOutputExitCodeMissingToolAndTimeout) {
    ProcessResult echoed = ProcessRunner::run({"printf", "%s|", "a b", "c'd"});
    EXPECT_TRUE(echoed.ok());
    EXPECT_EQ(echoed.output, "a b|c'd|");

    ProcessResult failed = ProcessRunner::run({"false"});
    EXPECT_TRUE(failed.started);
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.exitCode, 1);

    ProcessResult missing = ProcessRunner::run({"zebrine-no-such-tool"});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error.empty());

    // A tool that leaves a daemon holding its output is done when it exits.
    auto start = std::chrono::steady_clock::now();
    ProcessResult forked = ProcessRunner::run({"sh", "-c", "sleep 3 & echo started"});
    EXPECT_TRUE(forked.ok());
    EXPECT_EQ(forked.output, "started\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    start = std::chrono::steady_clock::now();
    ProcessResult hung = ProcessRunner::run({"sleep", "30"}, std::chrono::milliseconds(200));
    EXPECT_TRUE(hung.timedOut);
    EXPECT_FALSE(hung.ok());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(ProcessRunnerTest, NeverStartsAToolFromTheCurrentFolder) {
    // An empty PATH entry means the current folder to a shell; a file lying in
    // whatever folder the program was started from must not pass for a tool.
    test::TempFolder folder;
    const std::string marker = folder.path() + "ran";
    const std::string tool = folder.path() + "zebrine-probe-tool";
    test::WriteBytes(tool, "#!/bin/sh\ntouch '" + marker + "'\n");
    ASSERT_EQ(chmod(tool.c_str(), 0755), 0);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    ProcessResult result;
    {
        test::ScopedEnv path("PATH", ":/usr/bin:/bin");
        result = ProcessRunner::run({"zebrine-probe-tool"});
        EXPECT_TRUE(ProcessRunner::run({"true"}).ok());
    }
    std::filesystem::current_path(before);
    EXPECT_FALSE(result.started);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(BackendFactoryTest, ChoosesTheDesktopFromTheEnvironment) {
    struct Row {
        std::map<std::string, std::string> env;
        DesktopKind expected;
    };
    const std::vector<Row> rows = {
        {{}, DesktopKind::X11Root},
        {{{"XDG_CURRENT_DESKTOP", "GNOME"}}, DesktopKind::Gnome},
        {{{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}, DesktopKind::Gnome},
        {{{"XDG_CURRENT_DESKTOP", "Budgie:GNOME"}}, DesktopKind::Gnome},
        {{{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}}, DesktopKind::Cinnamon},
        {{{"XDG_CURRENT_DESKTOP", "MATE"}}, DesktopKind::Mate},
        {{{"XDG_CURRENT_DESKTOP", "XFCE"}}, DesktopKind::Xfce},
        {{{"XDG_CURRENT_DESKTOP", "KDE"}}, DesktopKind::Plasma},
        {{{"XDG_CURRENT_DESKTOP", "LXDE"}}, DesktopKind::Lxde},
        {{{"XDG_CURRENT_DESKTOP", "LXQt"}}, DesktopKind::Lxqt},
        {{{"XDG_CURRENT_DESKTOP", "sway"}}, DesktopKind::Sway},
        // An unknown first name does not hide a known second one.
        {{{"XDG_CURRENT_DESKTOP", "Unknown:XFCE"}}, DesktopKind::Xfce},
        {{{"XDG_CURRENT_DESKTOP", "XFCE"}, {"DESKTOP_SESSION", "plasma"}}, DesktopKind::Xfce},
        {{{"XDG_CURRENT_DESKTOP", "weird"}, {"DESKTOP_SESSION", "mate"}}, DesktopKind::Mate},
        {{{"DESKTOP_SESSION", "/usr/share/xsessions/plasma"}}, DesktopKind::Plasma},
        {{{"DESKTOP_SESSION", "plasmawayland"}}, DesktopKind::Plasma},
        {{{"WAYLAND_DISPLAY", "wayland-1"}, {"SWAYSOCK", "/run/sway.sock"}}, DesktopKind::Sway},
        {{{"SWAYSOCK", "/run/sway.sock"}}, DesktopKind::X11Root},
        // A compositor of no name we know: its screen is out of the X root's reach.
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, DesktopKind::OtherWayland},
        {{{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "river"}},
         DesktopKind::OtherWayland},
        {{{"XDG_CURRENT_DESKTOP", "KDE"}, {"WAYLAND_DISPLAY", "wayland-0"}}, DesktopKind::Plasma},
        {{{"XDG_CURRENT_DESKTOP", "i3"}, {"DISPLAY", ":0"}}, DesktopKind::X11Root},
    };
    for (const Row& row : rows) {
        auto env = [&](const char* name) {
            auto it = row.env.find(name);
            return it == row.env.end() ? std::string() : it->second;
        };
        EXPECT_EQ(BackendFactory::detect(env), row.expected)
            << (row.env.empty() ? "" : row.env.begin()->second);
    }
    EXPECT_EQ(BackendFactory::make(DesktopKind::X11Root)->name(), "x11");
    EXPECT_EQ(BackendFactory::make(DesktopKind::Lxqt)->name(), "pcmanfm-qt");
}

std::string WriteBmp(const std::string& path, int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    return path;
}

WallpaperRequest Tiled(const std::string& file) {
    WallpaperRequest request;
    request.file = file;
    request.placement = WallpaperPlacement::Tile;
    return request;
}

// The whole path a user meets: the applier, the real work surfaces and registry,
// the service and a desktop that reads the file later.
class DesktopServiceTest : public testing::Test {
  protected:
    void SetUp() override {
        model() = Model{};
        m_pipeline.screen.size = {64, 48};
    }
    void TearDown() override { model() = Model{}; }

    // The value GNOME's `key` was set to last.
    std::string lastSet(const std::string& key) {
        std::string last;
        for (const Call& c : m_tools.calls()) {
            if (c.size() == 5 && c[3] == key)
                last = c[4];
        }
        return last;
    }
    // The picture-uri GNOME was given last, as a local path.
    std::string shownFile() {
        const std::string last = lastSet("picture-uri");
        const std::string prefix = "'file://";
        return last.rfind(prefix, 0) == 0
                   ? last.substr(prefix.size(), last.size() - prefix.size() - 1)
                   : std::string();
    }
    std::string pictureOption() { return lastSet("picture-options"); }

    ToolStandIns m_tools;
    LinuxDesktopService m_service{BackendFactory::make(DesktopKind::Gnome)};
    RegistryFile m_registry{m_tools.root() + "registry.ini"};
    test::WallpaperPipeline<> m_pipeline{
        {.desktop = &m_service, .registry = &m_registry}, Rgb{255, 255, 255}, Rgb{0, 128, 128}};
};

// The copies in the data folder, by name.
std::set<std::string> Copies(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST_F(DesktopServiceTest, EveryChangeGetsANewCopyAndOnlyTheLastTwoStay) {
    const std::string pic = WriteBmp(m_tools.root() + "p.bmp", 8, 6, Qt::red);

    ApplyWallpaper({pic, 1});
    const std::string first = shownFile();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, pic);
    EXPECT_EQ(QImage(QString::fromStdString(first)).pixelColor(63, 47), QColor(Qt::red));
    const fs::path folder = fs::path(first).parent_path();
    EXPECT_EQ(folder, fs::path(DataFolder()).parent_path());

    // The same picture and placement again still reaches the desktop under a new
    // name, or it would not reload.
    ApplyWallpaper({pic, 1});
    const std::string second = shownFile();
    EXPECT_NE(second, first);
    EXPECT_EQ(fs::path(second).parent_path(), folder);
    // The copy shown until now stays until the next change: the desktop may still read it.
    EXPECT_TRUE(fs::exists(first));

    std::set<std::string> given = {first, second};
    for (int i = 0; i < 5; ++i) {
        ApplyWallpaper({pic, 0});
        EXPECT_TRUE(given.insert(shownFile()).second) << "name given twice: " << shownFile();
    }
    EXPECT_EQ(Copies(folder).size(), 2u);
    EXPECT_TRUE(fs::exists(shownFile()));
}

// GNOME lays one picture over all its monitors: composed here from each monitor's
// own (monitors counted from the left, whatever order the desktop lists them in),
// and the dark style's alike. Both copies stay while GNOME may show either: until
// the change after the next.
TEST_F(DesktopServiceTest, GnomeGetsOneSpanningPictureForEachStyleKeptAsASet) {
    m_pipeline.screen.layout = {{{64, 0, 32, 48}, "R"}, {{0, 0, 64, 48}, "L"}};
    const std::string red = WriteBmp(m_tools.root() + "r.bmp", 64, 48, Qt::red);
    const std::string green = WriteBmp(m_tools.root() + "g.bmp", 8, 6, Qt::green);
    const std::string blue = WriteBmp(m_tools.root() + "b.bmp", 8, 6, Qt::blue);
    Wallpaper wallpaper{red, 0, {.Stretch = 1}};
    MonFileOf(wallpaper.mon, 2) = green;
    DarkFileOf(wallpaper.dark, 1) = blue;

    ApplyWallpaper(wallpaper);
    EXPECT_EQ(pictureOption(), "'spanned'");
    const std::string light = shownFile();
    const std::string darkUri = lastSet("picture-uri-dark");
    ASSERT_GT(darkUri.size(), 9u);
    const std::string dark = darkUri.substr(8, darkUri.size() - 9);
    const QImage lightImage(QString::fromStdString(light));
    const QImage darkImage(QString::fromStdString(dark));
    ASSERT_EQ(lightImage.size(), QSize(96, 48));
    ASSERT_EQ(darkImage.size(), QSize(96, 48));
    for (const auto& [image, left, right] :
         {std::tuple(lightImage, QColor(Qt::red), QColor(Qt::green)),
          std::tuple(darkImage, QColor(Qt::blue), QColor(Qt::green))}) {
        EXPECT_EQ(image.pixelColor(0, 0), left);
        EXPECT_EQ(image.pixelColor(63, 47), left);
        EXPECT_EQ(image.pixelColor(64, 0), right);
        EXPECT_EQ(image.pixelColor(95, 47), right);
    }

    ApplyWallpaper({red, 0});
    EXPECT_EQ(lastSet("picture-uri-dark"), lastSet("picture-uri"));
    EXPECT_TRUE(fs::exists(light));
    EXPECT_TRUE(fs::exists(dark));
    ApplyWallpaper({red, 0});
    EXPECT_FALSE(fs::exists(light));
    EXPECT_FALSE(fs::exists(dark));
    EXPECT_EQ(Copies(fs::path(shownFile()).parent_path()).size(), 2u);
}

// The desktop still holds the name of a copy after the data folder was cleared or the
// program restarted; a new change must not hand it that name again.
TEST_F(DesktopServiceTest, AfterClearedFolderOrRestartTheNameStillDiffers) {
    const std::string pic = WriteBmp(m_tools.root() + "p.bmp", 8, 6, Qt::red);
    ApplyWallpaper({pic, 1});
    const std::string held = shownFile();
    const fs::path folder = fs::path(held).parent_path();
    fs::remove_all(folder);

    {
        LinuxDesktopService restarted(BackendFactory::make(DesktopKind::Gnome));
        ASSERT_TRUE(restarted.setWallpaper(Tiled(pic)));
    }
    EXPECT_NE(shownFile(), held);

    // Left by an earlier run: older names, a torn copy and someone else's file. The
    // newest earlier copy may be on screen and stays; the rest of ours go.
    test::WriteBytes((folder / "wallpaper-a.bmp").string(), "old");
    test::WriteBytes((folder / "wallpaper-b.bmp.part").string(), "torn");
    test::WriteBytes((folder / "notes.txt").string(), "mine");
    const std::string onScreen = shownFile();
    fs::last_write_time(folder / "wallpaper-a.bmp",
                        fs::last_write_time(onScreen) - std::chrono::hours(1));
    LinuxDesktopService restarted(BackendFactory::make(DesktopKind::Gnome));
    ASSERT_TRUE(restarted.setWallpaper(Tiled(pic)));
    EXPECT_EQ(Copies(folder),
              (std::set<std::string>{"notes.txt", fs::path(onScreen).filename().string(),
                                     fs::path(shownFile()).filename().string()}));
}

// A picture the program stretched reaches the desktop as stretched: centred, it would
// be cropped or framed on a monitor of another size than the screen it was made for.
TEST_F(DesktopServiceTest, StretchedPictureSurvivesTempDeleteAsScreenSizedStretched) {
    model().app.TempDelete = 1;
    QImage jpeg(40, 30, QImage::Format_RGB32);
    jpeg.fill(Qt::blue);
    const std::string pic = m_tools.root() + "p.jpg";
    ASSERT_TRUE(jpeg.save(QString::fromStdString(pic), "JPEG"));

    ApplyWallpaper({pic, 1, {.Stretch = 1}});
    EXPECT_EQ(pictureOption(), "'stretched'");
    EXPECT_FALSE(fs::exists(TempBitmapPath()));
    const QImage shown(QString::fromStdString(shownFile()));
    EXPECT_EQ(shown.size(), QSize(64, 48));
}

// What GNOME shows at `at` on a screen of `screen`, handed `picture` placed as
// `option` says, by mutter's rules: zoomed in proportion to cover the screen and
// centred, or stretched over all of it.
QColor GnomeShows(const QImage& picture, const std::string& option, QSize screen, QPoint at) {
    const QSize p = picture.size();
    if (option == "'zoom'") {
        const double scale =
            std::max(double(screen.width()) / p.width(), double(screen.height()) / p.height());
        const QPointF q =
            (QPointF(at) + QPointF(0.5, 0.5) -
             QPointF(screen.width() - p.width() * scale, screen.height() - p.height() * scale) /
                 2) /
            scale;
        return picture.pixelColor(int(q.x()), int(q.y()));
    }
    return picture.pixelColor(at.x() * p.width() / screen.width(),
                              at.y() * p.height() / screen.height());
}

// GNOME is handed the screen as Zebrine lays it out, tiled from the top-left or
// centred over the desktop colour, which it zooms: a screen of another size
// (the next session's) shows it in proportion, not squashed. Of a picture
// larger than the 64x48 screen, the middle or the top-left part shows.
TEST_F(DesktopServiceTest, GnomeShowsThePictureTiledFromTheTopLeftOrCentredOverTheColour) {
    m_registry.setValue("Control Panel\\Colors", "Background", "1 2 3");
    const auto bitmap = [&](const char* name, QSize size, QPoint marked) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        picture.setPixelColor(marked, Qt::red);
        const std::string path = m_tools.root() + name;
        EXPECT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
        return path;
    };
    const std::string small = bitmap("corner.bmp", {10, 8}, {0, 0});
    const std::string odd = bitmap("odd.bmp", {9, 7}, {0, 0});
    // The big one's middle starts at 18,16; its top-left corner is blue.
    const std::string big = bitmap("big.bmp", {100, 80}, {18, 16});
    const QColor desktop(1, 2, 3);
    const struct {
        const char* name;
        const std::string& picture;
        uint8_t pos;
        const char* option;
        QSize screen; // where GNOME shows it; the program's screen is 64x48
        std::vector<std::pair<QPoint, QColor>> expected;
    } cases[] = {
        {"tiled",
         small,
         1,
         "'zoom'",
         {64, 48},
         {{{0, 0}, Qt::red}, {{60, 40}, Qt::red}, {{63, 47}, Qt::blue}, {{1, 0}, Qt::blue}}},
        {"tiled, on another screen",
         small,
         1,
         "'zoom'",
         {128, 48},
         {{{0, 8}, Qt::red}, {{1, 9}, Qt::red}, {{2, 8}, Qt::blue}, {{0, 10}, Qt::blue}}},
        {"centred",
         small,
         0,
         "'zoom'",
         {64, 48},
         {{{27, 20}, Qt::red}, {{36, 27}, Qt::blue}, {{26, 20}, desktop}, {{0, 0}, desktop}}},
        {"centred, on another screen",
         small,
         0,
         "'zoom'",
         {64, 32},
         {{{27, 12}, Qt::red}, {{36, 19}, Qt::blue}, {{26, 12}, desktop}, {{36, 20}, desktop}}},
        {"larger, tiled",
         big,
         1,
         "'zoom'",
         {64, 48},
         {{{0, 0}, Qt::blue}, {{18, 16}, Qt::red}, {{63, 47}, Qt::blue}}},
        {"larger, centred",
         big,
         0,
         "'zoom'",
         {64, 48},
         {{{0, 0}, Qt::red}, {{1, 0}, Qt::blue}, {{63, 47}, Qt::blue}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyWallpaper({c.picture, c.pos});
        EXPECT_EQ(pictureOption(), c.option);
        EXPECT_EQ(lastSet("primary-color"), "'#010203'");
        const QImage shown(QString::fromStdString(shownFile()));
        ASSERT_FALSE(shown.isNull());
        for (const auto& [at, colour] : c.expected)
            EXPECT_EQ(GnomeShows(shown, pictureOption(), c.screen, at), colour)
                << at.x() << "," << at.y();
    }
}

TEST_F(DesktopServiceTest, EmptyPathShowsTheDesktopColourAlone) {
    model().wall.WMode = 2;
    m_registry.setValue("Control Panel\\Colors", "Background", "1 2 3");
    ApplyWallpaper({"", 1});
    EXPECT_TRUE(Has(m_tools.calls(), {"gsettings", "set", kGnome, "picture-options", "'none'"}));
    EXPECT_TRUE(Has(m_tools.calls(), {"gsettings", "set", kGnome, "primary-color", "'#010203'"}));
    EXPECT_TRUE(shownFile().empty());
    // A vanished file reaches no desktop tool at all.
    m_tools.clearLog();
    EXPECT_FALSE(m_service.setWallpaper(Tiled(m_tools.root() + "gone.bmp")));
    EXPECT_TRUE(m_tools.calls().empty());
}

// Remembers what each apply was asked for, and whether the pixels it came with
// still held the file's picture.
class RecordingBackend : public DesktopBackend {
  public:
    explicit RecordingBackend(bool readsLater) : m_readsLater(readsLater) {}
    std::string name() const override { return "recording"; }
    bool readsFileLater() const override { return m_readsLater; }
    bool apply(const WallpaperRequest& request) override {
        QImage kept;
        if (request.pixels)
            kept = request.pixels->whole();
        applied.push_back({request, kept, QImage(QString::fromStdString(request.file))});
        return true;
    }
    struct Applied {
        WallpaperRequest request;
        QImage kept;
        QImage file;
    };
    std::vector<Applied> applied;

  private:
    bool m_readsLater;
};

// The placement travels with the change: whatever the registry holds, a desktop
// that reads the file later (handed a copy) and one that takes the pixels both get
// what the applier decided, and the pixels only while they are the file's.
// A change a desktop refuses is logged, never shown in a box: one line naming the
// desktop, the command that failed and the tool's own reason, its last line of
// stderr rather than the chatter before it.
TEST(DesktopLogTest, ARefusedChangeLogsTheDesktopTheCommandAndTheToolsReason) {
    ToolStandIns tools;
    tools.add("gsettings", 1,
              "(gsettings:42): dconf-WARNING **: unable to open file\n"
              "No such schema \u201corg.gnome.desktop.background\u201d\n");
    tools.add("xfconf-query", 1, "Channel \"xfce4-desktop\" could not be opened\n");
    const std::string pic = WriteBmp(tools.root() + "a b.bmp", 4, 4, Qt::red);
    const struct {
        DesktopKind kind;
        std::string logged;
    } rows[] = {
        {DesktopKind::Gnome,
         "zebrine: wallpaper not set on gnome: gsettings set org.gnome.desktop.background "
         "color-shading-type 'solid': exit code 1: "
         "No such schema \u201corg.gnome.desktop.background\u201d\n"},
        {DesktopKind::Xfce, "zebrine: wallpaper not set on xfce: xfconf-query -c xfce4-desktop -l: "
                            "exit code 1: Channel \"xfce4-desktop\" could not be opened\n"},
    };
    test::ScriptedMessageBox boxes;
    const Host services{.messageBox = &boxes};
    const ScopedHost withBoxes(services);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.logged);
        LinuxDesktopService service(BackendFactory::make(row.kind), tools.root() + "copies/");
        testing::internal::CaptureStderr();
        const bool set = service.setWallpaper({pic, WallpaperPlacement::Tile, kColor});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.logged);
        EXPECT_FALSE(set);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(WallpaperRequestTest, EveryBackendGetsThePlacementTheApplierChose) {
    test::TempHome home;
    model() = Model{};
    RegistryFile registry(home.root() + "registry.ini");
    registry.setValue("Control Panel\\Colors", "Background", "1 2 3");
    const std::string bmp = WriteBmp(home.root() + "p.bmp", 8, 6, Qt::red);
    const std::string png = home.root() + "p.png";
    ASSERT_TRUE(QImage(QSize(8, 6), QImage::Format_RGB32).save(QString::fromStdString(png)));
    const struct {
        const char* name;
        const std::string& picture;
        uint8_t position, stretch;
        WallpaperPlacement placement;
        bool pixels;
    } cases[] = {
        {"bitmap tiled", bmp, 1, 0, WallpaperPlacement::Tile, false},
        {"bitmap centred", bmp, 0, 0, WallpaperPlacement::Center, false},
        {"picture tiled", png, 1, 0, WallpaperPlacement::Tile, true},
        {"picture centred", png, 0, 0, WallpaperPlacement::Center, true},
        {"stretched, tiled asked", png, 1, 1, WallpaperPlacement::Stretch, true},
        {"stretched bitmap", bmp, 0, 1, WallpaperPlacement::Stretch, true},
    };
    for (const bool readsLater : {true, false}) {
        auto owned = std::make_unique<RecordingBackend>(readsLater);
        RecordingBackend& backend = *owned;
        LinuxDesktopService service(std::move(owned), home.root() + "copies");
        test::WallpaperPipeline<> pipeline({.desktop = &service, .registry = &registry},
                                           Rgb{255, 255, 255}, Rgb{0, 128, 128});
        pipeline.screen.size = {64, 48};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (readsLater ? ", reads later" : ", at once"));
            // A record that says the opposite of each change.
            registry.setValue("Control Panel\\Desktop", "TileWallpaper", c.position ? "0" : "1");
            registry.setValue("Control Panel\\Desktop", "WallpaperStyle", c.stretch ? "0" : "2");
            backend.applied.clear();
            ApplyWallpaper({c.picture, c.position, {.Stretch = c.stretch}});
            ASSERT_EQ(backend.applied.size(), 1u);
            const auto& got = backend.applied[0];
            EXPECT_EQ(got.request.placement, c.placement);
            EXPECT_EQ(got.request.color, (Rgb{1, 2, 3}));
            EXPECT_EQ(got.request.pixels != nullptr, c.pixels);
            if (c.pixels) {
                EXPECT_EQ(got.kept, got.file.convertToFormat(QImage::Format_RGB32));
            }
            // The record still says what was done.
            EXPECT_EQ(registry.value("Control Panel\\Desktop", "TileWallpaper"),
                      c.stretch ? "0" : std::to_string(c.position));
            EXPECT_EQ(registry.value("Control Panel\\Desktop", "WallpaperStyle"),
                      c.stretch ? "2" : "0");
        }

        // Pixels that no longer stand for their file do not travel.
        KeptPixels kept;
        ASSERT_EQ(BuildTempBitmap(png, 0, &kept), 1);
        ASSERT_TRUE(kept);
        WriteBmp(TempBitmapPath(), 3, 2, Qt::green);
        backend.applied.clear();
        WallpaperRequest rewritten = Tiled(TempBitmapPath());
        rewritten.pixels = kept;
        ASSERT_TRUE(service.setWallpaper(rewritten));
        ASSERT_EQ(backend.applied.size(), 1u);
        EXPECT_FALSE(backend.applied[0].request.pixels);
    }
    model() = Model{};
}

// With a dark picture Plasma is given a wallpaper package holding both copies, under
// a new name at every change (it reloads only on a changed setting). The package it
// shows stays until the change after, and goes then without a link put into it
// being followed. Without a dark picture the change is the plain copy it always was.
TEST(PlasmaShellTest, DarkPictureGoesAsANewPackageKeptUntilPlasmaHasMovedOn) {
    ToolStandIns tools;
    SetCallLog log;
    FakeShell shell(std::make_unique<Plasma6Shell>(ShellBehaviour{.screens = 1}, log));
    ASSERT_TRUE(shell.registered());
    const std::string copies = tools.root() + "copies/";
    LinuxDesktopService service(BackendFactory::make(DesktopKind::Plasma), copies);
    EXPECT_TRUE(service.switchesToDark());
    const std::string light = WriteBmp(tools.root() + "light.bmp", 8, 6, Qt::red);
    const std::string dark = WriteBmp(tools.root() + "dark.bmp", 6, 4, Qt::blue);
    WallpaperRequest request{light, WallpaperPlacement::Stretch, kColor};
    request.darkFile = dark;
    const auto shown = [&] {
        const std::vector<SetCall> calls = log.calls();
        return calls.empty() ? std::string()
                             : calls.back().parameters.value("Image").toString().toStdString();
    };

    ASSERT_TRUE(service.setWallpaper(request));
    const std::string first = shown();
    ASSERT_EQ(first.rfind("file://" + copies + "wallpaper-", 0), 0u) << first;
    ASSERT_TRUE(first.ends_with(".package/")) << first;
    EXPECT_EQ(log.calls().back().parameters.value("FillMode").toInt(), 0);
    const std::string package = first.substr(7, first.size() - 8);
    EXPECT_EQ(test::ReadBytes(package + "/contents/images/8x6.bmp"), test::ReadBytes(light));
    EXPECT_EQ(test::ReadBytes(package + "/contents/images_dark/6x4.bmp"), test::ReadBytes(dark));
    EXPECT_NE(test::ReadBytes(package + "/metadata.json").find("\"KPlugin\""), std::string::npos);
    // The copies went into the package; nothing else is left beside it.
    EXPECT_EQ(Copies(copies), std::set<std::string>{fs::path(package).filename().string()});

    const std::string outside = tools.root() + "outside/";
    fs::create_directories(outside);
    test::WriteBytes(outside + "keep.txt", "mine");
    fs::create_directory_symlink(outside, package + "/contents/elsewhere");
    ASSERT_TRUE(service.setWallpaper(request));
    EXPECT_NE(shown(), first);
    EXPECT_TRUE(fs::exists(package + "/contents/images_dark/6x4.bmp"));

    request.darkFile.clear();
    ASSERT_TRUE(service.setWallpaper(request));
    EXPECT_TRUE(shown().ends_with(".bmp")) << shown();
    EXPECT_FALSE(fs::exists(fs::symlink_status(package)));
    EXPECT_EQ(test::ReadBytes(outside + "keep.txt"), "mine");
    ASSERT_TRUE(service.setWallpaper(request));
    for (const std::string& name : Copies(copies))
        EXPECT_TRUE(name.ends_with(".bmp")) << name;
}

// On several monitors (the script, which Plasma 5.27 needs) only the monitor with
// a dark picture is given a package; the others keep their plain copy.
TEST(PlasmaShellTest, EachMonitorWithADarkPictureGetsAPackageOfItsOwn) {
    ToolStandIns tools;
    const std::string copies = tools.root() + "copies/";
    LinuxDesktopService service(BackendFactory::make(DesktopKind::Plasma), copies);
    const std::string light = WriteBmp(tools.root() + "light.bmp", 8, 6, Qt::red);
    const std::string green = WriteBmp(tools.root() + "green.bmp", 8, 6, Qt::green);
    const std::string dark = WriteBmp(tools.root() + "dark.bmp", 8, 6, Qt::blue);
    WallpaperRequest request{light, WallpaperPlacement::Tile, kColor};
    request.monitors = {{{{0, 0, 8, 6}, "L"}, light, {}}, {{{8, 0, 8, 6}, "R"}, green, dark}};
    ASSERT_TRUE(service.setWallpaper(request));

    std::string plain, package;
    for (const std::string& name : Copies(copies))
        (name.ends_with(".package") ? package : plain) = name;
    ASSERT_EQ(Copies(copies).size(), 2u);
    ASSERT_FALSE(package.empty());
    EXPECT_EQ(test::ReadBytes(copies + plain), test::ReadBytes(light));
    EXPECT_EQ(test::ReadBytes(copies + package + "/contents/images/8x6.bmp"),
              test::ReadBytes(green));
    EXPECT_EQ(test::ReadBytes(copies + package + "/contents/images_dark/8x6.bmp"),
              test::ReadBytes(dark));
    const std::vector<Call> calls = tools.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].back().find("var images = [\"file://" + copies + plain + "\", \"file://" +
                                   copies + package + "/\"];"),
              std::string::npos)
        << calls[0].back();
}

} // namespace
} // namespace zeb

#include "DesktopBackendTest.moc"
