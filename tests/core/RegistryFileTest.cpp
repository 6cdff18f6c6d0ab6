#include "platform/RegistryFile.h"

#include "fakes/Fakes.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zeb {
namespace {

// A real write replaces the file by renaming a new one over it, so it gets a new inode.
ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(RegistryFile, RewritesTheFileOnlyWhenAValueChanges) {
    test::TempHome home;
    const std::string path = WindowsFolder() + "registry.ini";
    RegistryFile registry;
    ASSERT_TRUE(registry.setValue("Control Panel\\Desktop", "TileWallpaper", "1"));
    const ino_t first = InodeOf(path);
    ASSERT_NE(first, 0u);

    // The same value, also spelt with other case in the names: nothing to write.
    EXPECT_TRUE(registry.setValue("Control Panel\\Desktop", "TileWallpaper", "1"));
    EXPECT_TRUE(registry.setValue("control panel\\desktop", "tilewallpaper", "1"));
    EXPECT_EQ(InodeOf(path), first);

    EXPECT_TRUE(registry.setValue("Control Panel\\Desktop", "TileWallpaper", "0"));
    EXPECT_NE(InodeOf(path), first);
    EXPECT_EQ(registry.value("Control Panel\\Desktop", "TileWallpaper"), "0");
}

} // namespace
} // namespace zeb
