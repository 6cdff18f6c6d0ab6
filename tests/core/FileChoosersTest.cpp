#include "platform/FileChoosers.h"

#include "fakes/Fakes.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace zeb {
namespace {

namespace fs = std::filesystem;

class FileChoosersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scoped.emplace(Host{.dialogs = &dialogs});
        saved = fs::current_path();
        fs::create_directories(home.root() + "pics/夏");
        fs::create_directories(home.root() + "zeb");
        fs::current_path(home.root());
    }
    void TearDown() override { fs::current_path(saved); }

    test::TempHome home;
    test::ScriptedDialogs dialogs;
    std::optional<ScopedHost> scoped;
    fs::path saved;
};

TEST_F(FileChoosersTest, NextDialogOfAnyCallerStartsInTheLastChosenFolder) {
    const std::string picture = home.root() + "pics/夏/beach.jpg";
    const std::string saved = home.root() + "zeb/sky.zeb";
    dialogs.answers = {picture, "", saved};

    EXPECT_EQ(ChooseOpenFile(kSlotPictureFilter, CurrentFolder()), picture);
    EXPECT_EQ(CurrentFolder(), home.root() + "pics/夏/");
    // A cancelled dialog gives "" and leaves the folder where it was.
    EXPECT_EQ(ChooseOpenFile(kSoundFileFilter, CurrentFolder()), "");
    EXPECT_EQ(ChooseSaveFile(kZebSaveFilter, CurrentFolder()), saved);
    EXPECT_EQ(ChooseSaveFile(kZebSaveFilter, CurrentFolder()), "");

    ASSERT_EQ(dialogs.asked.size(), 4u);
    EXPECT_EQ(dialogs.asked[0].initialDir, home.root());
    EXPECT_EQ(dialogs.asked[1].initialDir, home.root() + "pics/夏/");
    EXPECT_EQ(dialogs.asked[2].initialDir, home.root() + "pics/夏/");
    EXPECT_EQ(dialogs.asked[3].initialDir, home.root() + "zeb/");
    EXPECT_FALSE(dialogs.asked[1].save);
    EXPECT_TRUE(dialogs.asked[2].save);
}

TEST_F(FileChoosersTest, NoDialogServiceIsACancel) {
    ScopedHost none{Host{}};
    EXPECT_EQ(ChooseOpenFile(kZebOpenFilter, CurrentFolder()), "");
    EXPECT_EQ(ChooseSaveFile(kZebSaveFilter, CurrentFolder()), "");
}

TEST(FileChooserFilters, HoldNulSeparatedPairs) {
    const struct {
        const std::string& filter;
        std::vector<std::string> elements;
    } cases[] = {
        {kZebOpenFilter, {"ZEB設定ﾌｧｲﾙ(*.ZEB)", "*.zeb"}},
        {kZebSaveFilter, {"ZEB設定ﾌｧｲﾙ(*.ZEB)", "*.zeb"}},
        {kSoundFileFilter, {"WAVEﾌｧｲﾙ(*.WAV)", "*.wav", "全てのﾌｧｲﾙ(*.*)", "*.*"}},
        {kSlotPictureFilter,
         {"ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ(*.BMP)", "*.bmp", "ｱｲｺﾝﾌｧｲﾙ(*.ICO)", "*.ico", "JPEGﾌｧｲﾙ(*.JPG)", "*.jpg",
          "全てのﾌｧｲﾙ(*.*)", "*.*"}},
        {kRandomListFilter,
         {"ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ(*.BMP)", "*.bmp", "ｱｲｺﾝﾌｧｲﾙ(*.ICO)", "*.ico", "JPEGﾌｧｲﾙ(*.JPG)", "*.jpg",
          "全てのﾌｧｲﾙ(*.*)", "*.*"}},
        {kPaintProgramFilter, {"ｱﾌﾟﾘｹｰｼｮﾝ(*.EXE)", kExecutablesPattern, "全てのﾌｧｲﾙ(*.*)", "*.*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elements.front());
        std::string expected;
        for (const std::string& e : c.elements)
            expected += e + '\0';
        EXPECT_EQ(c.filter, expected);
    }
}

} // namespace
} // namespace zeb
