/*
 * Checks where the program's folders resolve under the XDG variables, and under HOME when those
 * are unset or relative. It also checks which folders are created on request, with what mode, and
 * the single-instance lock kept in the runtime folder. TempHome points the variables into a
 * temporary root, one subfolder per variable, as the expectations show.
 */
#include "platform/Folders.h"

#include "fakes/Fakes.h"
#include "platform/InstanceLock.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zeb {
namespace {

using test::TempHome;

bool IsFolder(const std::string& path) {
    return std::filesystem::is_directory(path);
}

TEST(Folders, FollowTheXdgVariablesAndEndInSlash) {
    TempHome home;
    const std::string config = home.root() + "XDG_CONFIG_HOME/zebrine/";
    ASSERT_FALSE(IsFolder(config));
    EXPECT_EQ(WindowsFolder(), config);
    EXPECT_TRUE(IsFolder(config)); // created when first asked for
    EXPECT_EQ(CacheFolder(), home.root() + "XDG_CACHE_HOME/zebrine/");
    EXPECT_EQ(DataFolder(), home.root() + "XDG_DATA_HOME/zebrine/");
    EXPECT_EQ(RuntimeFolder(), home.root() + "XDG_RUNTIME_DIR/");
    EXPECT_EQ(TempBitmapPath(), home.root() + "XDG_CACHE_HOME/zebrine/ZEB_Temp.bmp");
    EXPECT_TRUE(IsFolder(home.root() + "XDG_DATA_HOME/zebrine"));

    // A value with its own trailing slash gives no doubled one.
    setenv("XDG_CONFIG_HOME", (home.root() + "cfg/").c_str(), 1);
    EXPECT_EQ(WindowsFolder(), home.root() + "cfg/zebrine/");
}

TEST(Folders, UnsetOrRelativeVariablesFallBackToHome) {
    TempHome home;
    const test::ScopedEnv homeVar("HOME", (home.root() + "h").c_str());
    unsetenv("XDG_CONFIG_HOME");
    // A relative value counts as unset, so the cache folder falls back to HOME/.cache.
    setenv("XDG_CACHE_HOME", "relative/cache", 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_RUNTIME_DIR");

    EXPECT_EQ(WindowsFolder(), home.root() + "h/.config/zebrine/");
    EXPECT_EQ(CacheFolder(), home.root() + "h/.cache/zebrine/");
    EXPECT_EQ(DataFolder(), home.root() + "h/.local/share/zebrine/");
    // With no runtime variable, the runtime folder is the config folder itself.
    EXPECT_EQ(RuntimeFolder(), WindowsFolder());
    struct stat st {};
    ASSERT_EQ(stat((home.root() + "h/.config/zebrine").c_str(), &st), 0);
    // The created config folder must be private to the user: mode 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Folders, TheRuntimeFolderIsTakenOnlyWhenItIsTheUsersAlone) {
    TempHome home;
    const std::string own = home.root() + "XDG_RUNTIME_DIR";
    // Sets each folder's mode explicitly after creating it, so the process umask cannot change
    // what is tested.
    const auto folder = [&](const char* name, mode_t mode) {
        const std::string path = home.root() + name;
        std::filesystem::create_directory(path);
        chmod(path.c_str(), mode);
        return path;
    };
    const std::string link = home.root() + "link";
    std::filesystem::create_directory_symlink(own, link);
    test::WriteBytes(home.root() + "file", "");
    struct Case {
        std::string value;
        bool taken;
    };
    // Only the user's own folder is accepted, with or without a trailing slash. Group or world
    // access, the sticky bit, a link to the accepted folder (even with a trailing slash), a plain
    // file and a missing path all fall back to the config folder.
    std::vector<Case> cases = {
        {own, true},
        {own + "/", true},
        {folder("shared", 0755), false},
        {folder("group", 0770), false},
        {folder("sticky", 01777), false},
        {link, false},
        {link + "/", false},
        {home.root() + "file", false},
        {home.root() + "gone", false},
    };
    // Only root can give a folder to another owner, so the owner check is tried only when running
    // as root.
    if (geteuid() == 0) {
        const std::string other = folder("other", 0700);
        ASSERT_EQ(chown(other.c_str(), 65534, 65534), 0);
        cases.push_back({other, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        setenv("XDG_RUNTIME_DIR", c.value.c_str(), 1);
        EXPECT_EQ(RuntimeFolder(), c.taken ? own + "/" : WindowsFolder());
    }
}

TEST(Folders, AppFolderIsTheExecutablesFolder) {
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    // The folder is the executable's path up to and including its last slash.
    EXPECT_EQ(AppFolder(), exe.substr(0, exe.rfind('/') + 1));
    EXPECT_EQ(WithTrailingSlash("/"), "/");
    EXPECT_EQ(WithTrailingSlash("/a"), "/a/");
    EXPECT_EQ(WithTrailingSlash("/a/"), "/a/");
}

TEST(InstanceLock, SecondLockIsRefusedWhileTheFirstIsHeld) {
    TempHome home;
    {
        InstanceLock first;
        ASSERT_TRUE(first.acquired());
        InstanceLock second;
        EXPECT_FALSE(second.acquired());
        struct stat st {};
        // The lock lives in the runtime folder as zebrine.lock, readable and writable by the user
        // alone.
        ASSERT_EQ(stat((RuntimeFolder() + "zebrine.lock").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // Leaving the block destroys both locks, after which a new lock is granted.
    InstanceLock afterRelease;
    EXPECT_TRUE(afterRelease.acquired());
}

TEST(InstanceLock, RuntimeFolderThatIsGoneFallsBackToTheConfigFolder) {
    TempHome home;
    setenv("XDG_RUNTIME_DIR", (home.root() + "gone").c_str(), 1);
    InstanceLock first;
    EXPECT_TRUE(first.acquired());
    EXPECT_TRUE(std::filesystem::exists(WindowsFolder() + "zebrine.lock"));
    InstanceLock second;
    EXPECT_FALSE(second.acquired());
}

TEST(InstanceLock, ALinkInTheLocksPlaceIsNotFollowed) {
    TempHome home;
    const std::string elsewhere = home.root() + "elsewhere.lock";
    std::filesystem::create_symlink(elsewhere, RuntimeFolder() + "zebrine.lock");
    InstanceLock lock;
    EXPECT_TRUE(lock.acquired());
    // The link's target is never created; the lock is taken in the config folder instead.
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
    EXPECT_TRUE(std::filesystem::exists(WindowsFolder() + "zebrine.lock"));
}

} // namespace
} // namespace zeb
