#include "platform/desktop/LockScreen.h"

#include "fakes/ChildProcess.h"
#include "fakes/Fakes.h"
#include "platform/FileUri.h"
#include "platform/Folders.h"
#include "platform/desktop/LinuxDesktopService.h"

#include <QColor>
#include <QImage>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zeb {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

TEST(LockScreenText, KConfigEntriesAreSetInTheirGroupAndEveryOtherLineIsKept) {
    const char* group = "[Greeter][Wallpaper][org.kde.image][General]";
    const struct {
        const char* what;
        std::string before;
        std::string value;
        std::string after;
    } cases[] = {
        {"an empty file", "", "file:///a.bmp",
         "[Greeter][Wallpaper][org.kde.image][General]\n"
         "Image=file:///a.bmp\n"},
        {"other groups, no newline at the end", "[Daemon]\nTimeout=5", "x",
         "[Daemon]\nTimeout=5\n\n[Greeter][Wallpaper][org.kde.image][General]\nImage=x\n"},
        {"the key replaced in place, a localised one and the next group kept",
         "# mine\n[Greeter][Wallpaper][org.kde.image][General]\nColor=1,2,3\nImage = old\n"
         "Image[de]=alt\n[Other]\nImage=keep\n",
         "new",
         "# mine\n[Greeter][Wallpaper][org.kde.image][General]\nColor=1,2,3\nImage=new\n"
         "Image[de]=alt\n[Other]\nImage=keep\n"},
        {"a new key after the group's last entry, before its blank line",
         "[Greeter][Wallpaper][org.kde.image][General]\nColor=#000000\n\n[Other]\nA=1\n", "y",
         "[Greeter][Wallpaper][org.kde.image][General]\nColor=#000000\nImage=y\n\n[Other]\nA=1\n"},
        {"escapes KConfig reads back", "", " a\\b\nc",
         "[Greeter][Wallpaper][org.kde.image][General]\nImage=\\sa\\\\b\\nc\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WithKConfigEntry(c.before, group, "Image", c.value), c.after);
    }
}

TEST(LockScreenText, SwaylockKeepsEveryLineButItsPictureScalingAndColour) {
    const std::string ours = "image=/p.bmp\nscaling=tile\ncolor=102030\n";
    // A user's config: an output's own picture and the colour go; the ring's
    // colours, a flag and comments are the user's and stay.
    EXPECT_EQ(WithSwaylockLines("# my lock\nindicator-radius=100\ncolor=000000\n"
                                "inside-color=ff0000\nimage=HDMI-A-1:/home/u/x.png\n"
                                "ignore-empty-password\nscaling=fill\n",
                                ours),
              "# my lock\nindicator-radius=100\n" + ours +
                  "inside-color=ff0000\nignore-empty-password\n");
    EXPECT_EQ(WithSwaylockLines("daemonize", ours), "daemonize\n" + ours);
    EXPECT_EQ(WithSwaylockLines("", ours), ours);
}

// A private home with the lockers' places in it, a picture, and the data folder
// the copies go to.
class LockScreenFiles : public ::testing::Test {
  protected:
    LockScreenFiles()
        : m_homeEnv("HOME", (home.root() + "home").c_str()),
          m_gsettings("GSETTINGS_BACKEND", "keyfile") {
        fs::create_directories(home.root() + "home");
        WriteBytes(picture, "BM a picture");
    }

    WallpaperRequest Request(WallpaperPlacement placement = WallpaperPlacement::Tile) const {
        WallpaperRequest r;
        r.file = picture;
        r.placement = placement;
        r.color = {0x10, 0x20, 0x30};
        r.lockScreen = true;
        return r;
    }
    // The lock-screen copies in the data folder.
    std::vector<std::string> Copies() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(data, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("lockscreen-", 0) == 0)
                names.push_back(e.path().string());
        }
        return names;
    }
    bool Set(const char* desktop, WallpaperPlacement placement = WallpaperPlacement::Tile) {
        return SetLockScreen(desktop, Request(placement), data, etc);
    }

    test::TempHome home;
    const std::string picture = home.root() + "a picture.bmp";
    const std::string data = home.root() + "data/";
    const std::string etc = home.root() + "etc/swaylock/config";
    const std::string kscreenlockerrc = ConfigHomeFolder() + "kscreenlockerrc";
    const std::string userSwaylock = home.root() + "home/.swaylock/config";
    const std::string xdgSwaylock = ConfigHomeFolder() + "swaylock/config";

  private:
    test::ScopedEnv m_homeEnv;
    test::ScopedEnv m_gsettings;
};

std::string KReadConfig(const std::string& key, bool greeterOnly = false) {
    const char* tool =
        test::RunProgram({"sh", "-c", "command -v kreadconfig6"}) ? "kreadconfig6" : "kreadconfig5";
    std::vector<std::string> argv = {tool, "--file", "kscreenlockerrc", "--group", "Greeter"};
    if (!greeterOnly)
        argv.insert(argv.end(),
                    {"--group", "Wallpaper", "--group", "org.kde.image", "--group", "General"});
    argv.insert(argv.end(), {"--key", key});
    std::string out = test::RunForOutput(argv);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Plasma's greeter reads what KConfig's own reader reads: the picture, its
// placement and colour, the image plugin; the user's other settings stay. A
// second change leaves one copy, the one the greeter names.
TEST_F(LockScreenFiles, PlasmasGreeterReadsThePictureBackThroughKConfig) {
    if (!test::RunProgram({"sh", "-c", "command -v kreadconfig6 || command -v kreadconfig5"}))
        GTEST_SKIP() << "kreadconfig5/6 is not installed (plasma-workspace brings it)";
    WriteBytes(kscreenlockerrc, "[Daemon]\nAutolock=false\nTimeout=7\n");
    ASSERT_TRUE(Set("plasma", WallpaperPlacement::Stretch));
    ASSERT_TRUE(Set("plasma", WallpaperPlacement::Tile));
    const std::vector<std::string> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies[0]), "BM a picture");
    EXPECT_EQ(KReadConfig("WallpaperPlugin", true), "org.kde.image");
    EXPECT_EQ(KReadConfig("Image"), FileUri(copies[0]));
    EXPECT_EQ(KReadConfig("FillMode"), "3");
    EXPECT_EQ(KReadConfig("Color"), "#102030");
    const std::string text = ReadBytes(kscreenlockerrc);
    EXPECT_EQ(text.rfind("[Daemon]\nAutolock=false\nTimeout=7\n", 0), 0u) << text;
}

TEST_F(LockScreenFiles, MatesScreensaverTakesThePictureThroughGsettings) {
    if (!test::RunProgram({"gsettings", "list-keys", "org.mate.screensaver"}))
        GTEST_SKIP()
            << "the org.mate.screensaver schema is not installed (mate-screensaver-common)";
    ASSERT_TRUE(Set("mate"));
    const std::vector<std::string> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(test::RunForOutput({"gsettings", "get", "org.mate.screensaver", "picture-filename"}),
              "'" + copies[0] + "'\n");
}

TEST_F(LockScreenFiles, SwaylocksFirstConfigIsEditedAndTheSystemsIsCopiedWhenAlone) {
    const std::string users = "# mine\nindicator-radius=90\nimage=/old.png\nshow-failed-attempts\n";
    // Only /etc's: copied to the user's config, which then hides it.
    WriteBytes(etc, "ignore-empty-password\ncolor=000000\n");
    ASSERT_TRUE(Set("sway", WallpaperPlacement::Stretch));
    ASSERT_EQ(Copies().size(), 1u);
    const std::string lines = "image=" + Copies()[0] + "\nscaling=stretch\ncolor=102030\n";
    EXPECT_EQ(ReadBytes(xdgSwaylock), "ignore-empty-password\n" + lines);
    EXPECT_EQ(ReadBytes(etc), "ignore-empty-password\ncolor=000000\n");

    // ~/.swaylock/config comes first; the one after it is left alone.
    WriteBytes(userSwaylock, users);
    ASSERT_TRUE(Set("sway", WallpaperPlacement::Center));
    ASSERT_EQ(Copies().size(), 1u);
    EXPECT_EQ(ReadBytes(userSwaylock),
              "# mine\nindicator-radius=90\nimage=" + Copies()[0] +
                  "\nscaling=center\ncolor=102030\nshow-failed-attempts\n");
    EXPECT_EQ(ReadBytes(xdgSwaylock), "ignore-empty-password\n" + lines);
}

TEST_F(LockScreenFiles, DesktopsWhoseLockScreenFollowsTheDesktopGetNothing) {
    for (const char* desktop : {"gnome", "cinnamon", "xfce", "lxqt", "x11", "recording"}) {
        SCOPED_TRACE(desktop);
        EXPECT_TRUE(Set(desktop));
    }
    EXPECT_TRUE(Copies().empty());
    EXPECT_FALSE(fs::exists(xdgSwaylock));
    EXPECT_FALSE(fs::exists(kscreenlockerrc));
}

// Whatever stands in the way, the locker's files stay as they were, nothing is
// written through a link, no copy is left behind, and the reason is logged.
TEST_F(LockScreenFiles, HostilePlacesLeaveEverythingAsItWasAndAreLogged) {
    const std::string elsewhere = home.root() + "dotfiles/target";
    const std::string old = "[Daemon]\nTimeout=5\n";
    const struct {
        const char* what;
        const char* desktop;
        std::string config; // the file that must keep `old`
        std::function<void()> make;
        const char* logged; // in the log line
    } cases[] = {
        {"kscreenlockerrc is a link", "plasma", elsewhere,
         [&] { fs::create_symlink(elsewhere, kscreenlockerrc); }, "is a symbolic link"},
        {"the configuration folder is read-only", "plasma", kscreenlockerrc,
         [&] {
             WriteBytes(kscreenlockerrc, old);
             chmod(ConfigHomeFolder().c_str(), 0555);
         },
         "could not be written"},
        {"~/.swaylock/config is a link", "sway", elsewhere,
         [&] {
             fs::create_directories(fs::path(userSwaylock).parent_path());
             fs::create_symlink(elsewhere, userSwaylock);
         },
         "is a symbolic link"},
        {"~/.swaylock is a link to a folder with a config", "sway", home.root() + "dotfiles/config",
         [&] {
             WriteBytes(home.root() + "dotfiles/config", old);
             fs::create_directory_symlink(home.root() + "dotfiles",
                                          fs::path(userSwaylock).parent_path());
         },
         "is a symbolic link"},
        {"the swaylock folder is a link", "sway", home.root() + "dotfiles/config",
         [&] {
             WriteBytes(home.root() + "dotfiles/config", old);
             fs::create_directory_symlink(home.root() + "dotfiles",
                                          fs::path(xdgSwaylock).parent_path());
         },
         "is a symbolic link"},
        {"MATE without the screensaver's schema",
         "mate",
         {},
         [&] { fs::create_directories(home.root() + "schemas"); },
         "gsettings set org.mate.screensaver picture-filename"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(elsewhere, old);
        c.make();
        // Root passes every permission check; the access is checked as nobody's,
        // who may enter the test's folders and write the data folder.
        fs::create_directories(data);
        chmod(home.root().c_str(), 0755);
        chmod(data.c_str(), 0777);
        chmod(picture.c_str(), 0644);
        if (fs::exists(kscreenlockerrc))
            chmod(kscreenlockerrc.c_str(), 0644);
        // Where gsettings looks for schemas: an empty folder alone.
        test::ScopedEnv schemas("GSETTINGS_SCHEMA_DIR", (home.root() + "schemas").c_str());
        test::ScopedEnv dataDirs("XDG_DATA_DIRS", (home.root() + "schemas").c_str());
        testing::internal::CaptureStderr();
        bool set = true;
        {
            const bool asNobody = std::string(c.what).find("read-only") != std::string::npos;
            std::optional<test::ScopedFileAccessAsNobody> nobody;
            if (asNobody)
                nobody.emplace();
            set = Set(c.desktop);
        }
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(set);
        EXPECT_EQ(log.rfind(std::string("zebrine: lock screen not set on ") + c.desktop + ": ", 0),
                  0u)
            << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        if (!c.config.empty()) {
            EXPECT_EQ(ReadBytes(c.config), old);
        }
        EXPECT_TRUE(Copies().empty());
        chmod(ConfigHomeFolder().c_str(), 0755);
        for (const std::string& p :
             {kscreenlockerrc, home.root() + "dotfiles", home.root() + "home/.swaylock",
              ConfigHomeFolder() + "swaylock", home.root() + "schemas"})
            fs::remove_all(p);
    }
}

// swaylock splits an image line at its first ':' and expands the path like a
// shell word after putting a backslash into every run of two blanks: a copy
// under such a path would name another file, so the config keeps what it had.
TEST_F(LockScreenFiles, SwaylockIsNeverGivenAPathItWouldMisread) {
    const std::string old = "indicator-radius=90\nimage=/mine.png\n";
    for (const char* folder : {"da:ta", "two  blanks", "it's"}) {
        SCOPED_TRACE(folder);
        WriteBytes(xdgSwaylock, old);
        const std::string copies = home.root() + folder + "/";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(SetLockScreen("sway", Request(), copies, etc));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("swaylock would misread"), std::string::npos) << log;
        EXPECT_EQ(ReadBytes(xdgSwaylock), old);
        EXPECT_TRUE(fs::is_empty(copies));
    }
}

// The desktop's own copies and the lock screen's are pruned apart: a desktop
// change never deletes the picture the lock screen shows, and the lock screen's
// failure never fails the desktop's change.
class SwayStandIn : public DesktopBackend {
  public:
    std::string name() const override { return "sway"; }
    bool apply(const WallpaperRequest&) override { return true; }
    Monitors monitorPictures() const override { return Monitors::EachOwn; }
};

TEST_F(LockScreenFiles, TheDesktopServiceTellsTheLockScreenOnlyWhenAskedAndNeverFailsForIt) {
    LinuxDesktopService service(std::make_unique<SwayStandIn>(), data);
    WallpaperRequest request = Request();
    request.lockScreen = false;
    ASSERT_TRUE(service.setWallpaper(request));
    EXPECT_FALSE(fs::exists(xdgSwaylock));
    EXPECT_TRUE(Copies().empty());

    request.lockScreen = true;
    ASSERT_TRUE(service.setWallpaper(request));
    ASSERT_EQ(Copies().size(), 1u);
    const std::string shown = Copies()[0];
    // Later changes of the desktop alone keep the lock screen's picture.
    request.lockScreen = false;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(service.setWallpaper(request));
    EXPECT_EQ(Copies(), std::vector<std::string>{shown});
    EXPECT_NE(ReadBytes(xdgSwaylock).find("image=" + shown + "\n"), std::string::npos);

    fs::remove(xdgSwaylock);
    fs::create_symlink(home.root() + "elsewhere", xdgSwaylock);
    request.lockScreen = true;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(service.setWallpaper(request));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("lock screen not set on sway"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(home.root() + "elsewhere"));
}

// Plasma as the desktop service sees it: it takes a package for the dark style,
// and its lock screen is Plasma's greeter.
class PlasmaStandIn : public DesktopBackend {
  public:
    std::string name() const override { return "plasma"; }
    bool apply(const WallpaperRequest& request) override {
        files.push_back(request.file);
        return true;
    }
    bool switchesToDark() const override { return true; }
    bool takesStylePackage() const override { return true; }
    std::vector<std::string> files;
};

std::string WriteBitmapFile(const std::string& path, QColor color) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    return path;
}

// The greeter's Image= as a path, as the greeter reads it.
std::string GreeterImage(const std::string& kscreenlockerrc) {
    const std::string text = ReadBytes(kscreenlockerrc);
    const std::string key = "\nImage=file://";
    const size_t at = ("\n" + text).find(key);
    if (at == std::string::npos)
        return {};
    const size_t start = at + key.size() - 1;
    return text.substr(start, text.find('\n', start) - start);
}

// With a dark picture, Plasma's greeter gets a wallpaper package that switches with
// the colour scheme, as the desktop does; it is the lock screen's own, so the
// desktop's changes never take it away, and the greeter's next picture replaces it.
TEST_F(LockScreenFiles, OnPlasmaTheGreeterGetsAPackageOfItsOwnWithTheDarkPicture) {
    const std::string light = WriteBitmapFile(home.root() + "light.bmp", Qt::red);
    const std::string dark = WriteBitmapFile(home.root() + "dark.bmp", Qt::blue);
    auto backend = std::make_unique<PlasmaStandIn>();
    const PlasmaStandIn& plasma = *backend;
    LinuxDesktopService service(std::move(backend), data);
    WallpaperRequest request = Request(WallpaperPlacement::Stretch);
    request.file = light;
    request.darkFile = dark;
    ASSERT_TRUE(service.setWallpaper(request));

    const std::string greeter = GreeterImage(kscreenlockerrc);
    ASSERT_EQ(greeter.rfind(data + "lockscreen-", 0), 0u) << greeter;
    ASSERT_TRUE(greeter.ends_with(".package/")) << greeter;
    EXPECT_EQ(ReadBytes(greeter + "contents/images/8x6.bmp"), ReadBytes(light));
    EXPECT_EQ(ReadBytes(greeter + "contents/images_dark/8x6.bmp"), ReadBytes(dark));
    ASSERT_EQ(plasma.files.size(), 1u);
    EXPECT_TRUE(plasma.files[0].ends_with(".package/")) << plasma.files[0];
    EXPECT_NE(plasma.files[0], greeter);

    request.lockScreen = false;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(service.setWallpaper(request));
    EXPECT_FALSE(fs::exists(plasma.files[0]));
    EXPECT_TRUE(fs::exists(greeter + "contents/images_dark/8x6.bmp"));

    request.lockScreen = true;
    request.darkFile.clear();
    ASSERT_TRUE(service.setWallpaper(request));
    EXPECT_FALSE(fs::exists(greeter));
    const std::vector<std::string> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(GreeterImage(kscreenlockerrc), copies[0]);
}

// A change with a picture per monitor: swaylock gets each output's own by the
// output's name, and monitor 1's for every output without a line (one it cannot
// name, one plugged in later). A picture shown on several outputs is one copy.
class SwaylockOutputs : public LockScreenFiles {
  protected:
    SwaylockOutputs() { WriteBytes(second, "BM another picture"); }

    WallpaperRequest PerMonitor(const std::string& secondDark = {}) const {
        WallpaperRequest r = Request(WallpaperPlacement::Stretch);
        const auto at = [](const char* name, int left) {
            return NamedMonitor{{left, 0, 800, 600}, name};
        };
        r.monitors = {{at("HEADLESS-1", 0), picture},
                      {at("HEADLESS-2", 800), second, secondDark},
                      {at("HEADLESS-3", 1600), picture},
                      {at("", 2400), second},
                      {at("odd:name", 3200), second}};
        return r;
    }
    // The lock-screen copy that holds `bytes`.
    std::string CopyHolding(const std::string& bytes) const {
        for (const std::string& c : Copies()) {
            if (ReadBytes(c) == bytes)
                return c;
        }
        return "(no copy holds " + bytes + ")";
    }

    const std::string second = home.root() + "second.bmp";
    const std::string users = "# mine\nimage=HDMI-A-1:/home/u/x.png\nindicator-radius=90\n"
                              "color=000000\nshow-failed-attempts\n";
};

TEST_F(SwaylockOutputs, EachNamedOutputGetsItsOwnPictureAndTheUsersLinesStay) {
    WriteBytes(xdgSwaylock, users);
    LinuxDesktopService service(std::make_unique<SwayStandIn>(), data);
    ASSERT_TRUE(service.setWallpaper(PerMonitor()));
    ASSERT_EQ(Copies().size(), 2u);
    const std::string first = CopyHolding("BM a picture");
    const std::string other = CopyHolding("BM another picture");
    EXPECT_EQ(ReadBytes(xdgSwaylock),
              "# mine\nimage=" + first + "\nimage=HEADLESS-1:" + first +
                  "\nimage=HEADLESS-2:" + other + "\nimage=HEADLESS-3:" + first +
                  "\nscaling=stretch\ncolor=102030\nindicator-radius=90\nshow-failed-attempts\n");

    // The next change shows one picture everywhere: the outputs' lines and copies go.
    WallpaperRequest single = Request(WallpaperPlacement::Center);
    single.file = second;
    ASSERT_TRUE(service.setWallpaper(single));
    ASSERT_EQ(Copies().size(), 1u);
    EXPECT_EQ(ReadBytes(xdgSwaylock), "# mine\nimage=" + Copies()[0] +
                                          "\nscaling=center\ncolor=102030\n"
                                          "indicator-radius=90\nshow-failed-attempts\n");
}

// swaylock has no dark picture: in the dark style each output gets its dark one.
TEST_F(SwaylockOutputs, InTheDarkStyleEachOutputGetsItsDarkPicture) {
    // The tests' own session bus has no settings portal: GNOME's setting decides.
    if (!test::RunProgram(
            {"gsettings", "set", "org.gnome.desktop.interface", "color-scheme", "prefer-dark"}))
        GTEST_SKIP() << "no org.gnome.desktop.interface schema (gsettings-desktop-schemas)";
    const std::string dark = home.root() + "dark.bmp";
    WriteBytes(dark, "BM a dark picture");
    LinuxDesktopService service(std::make_unique<SwayStandIn>(), data);
    ASSERT_TRUE(service.setWallpaper(PerMonitor(dark)));
    const std::string text = ReadBytes(xdgSwaylock);
    EXPECT_NE(text.find("\nimage=HEADLESS-2:" + CopyHolding("BM a dark picture") + "\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("image=HEADLESS-1:" + CopyHolding("BM a picture") + "\n"),
              std::string::npos)
        << text;
}

} // namespace
} // namespace zeb
