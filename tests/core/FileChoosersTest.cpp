/*
 * Tests the open and save choosers against scripted dialogs that hand back queued answers and
 * record how each dialog was asked, then checks the layout of each NUL-separated filter string.
 * The fixture runs every test with the temporary home as the working folder, which is where the
 * first dialog is expected to start.
 */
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
        // Installs the scripted dialogs as the host's dialog service for the length of the test.
        scoped.emplace(Host{.dialogs = &dialogs});
        saved = fs::current_path();
        // A non-ASCII folder name checks that the chosen folder comes back byte for byte.
        fs::create_directories(home.root() + "pics/夏");
        fs::create_directories(home.root() + "zeb");
        fs::current_path(home.root());
    }
    // Restores the working folder, so later tests do not run inside the removed temporary home.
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

    // CurrentFolder() is evaluated before each call, so each dialog receives the folder left by
    // the previous choice: the working folder first, then pics/夏/, then zeb/ after the save.
    EXPECT_EQ(ChooseOpenFile(kSlotPictureFilter, CurrentFolder()), picture);
    EXPECT_EQ(CurrentFolder(), home.root() + "pics/夏/");
    // A cancelled dialog gives "" and leaves the folder where it was.
    EXPECT_EQ(ChooseOpenFile(kSoundFileFilter, CurrentFolder()), "");
    EXPECT_EQ(ChooseSaveFile(kZebSaveFilter, CurrentFolder()), saved);
    // Only three answers are queued; the fourth dialog is still asked and is expected to give "".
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
    // Host{} carries no dialog service and replaces the fixture's host for this scope.
    ScopedHost none{Host{}};
    EXPECT_EQ(ChooseOpenFile(kZebOpenFilter, CurrentFolder()), "");
    EXPECT_EQ(ChooseSaveFile(kZebSaveFilter, CurrentFolder()), "");
}

// The parts of a filter between its NULs.
std::vector<std::string> Elements(const std::string& filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Each pass takes the text up to the next NUL and restarts after it. start reaches the size
    // only when the last element was closed by a NUL: "a\0b\0" gives {"a", "b"} with start 4.
    for (size_t nul; (nul = filter.find('\0', start)) != std::string::npos; start = nul + 1)
        parts.push_back(filter.substr(start, nul - start));
    EXPECT_EQ(start, filter.size()) << "a filter ends in a NUL";
    return parts;
}

TEST(FileChooserFilters, HoldDescriptionAndPatternPairsForTheirFiles) {
    const std::string Todays = "*.png;*.jpeg;*.jpe;*.gif;*.webp;*.avif;*.heic;*.heif;*.jxl";
    const struct {
        const std::string& filter;
        std::vector<std::string> patterns;
    } cases[] = {
        {kZebOpenFilter, {"*.zeb"}},
        {kZebSaveFilter, {"*.zeb"}},
        {kSoundFileFilter, {"*.wav", "*.*"}},
        {kSlotPictureFilter, {"*.bmp", "*.ico", "*.jpg", Todays, "*.*"}},
        {kRandomListFilter, {"*.bmp", "*.ico", "*.jpg", Todays, "*.*"}},
        {kPaintProgramFilter, {kExecutablesPattern, "*.*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patterns.front());
        const std::vector<std::string> parts = Elements(c.filter);
        // Parts alternate between description and pattern, so n patterns make 2n parts.
        ASSERT_EQ(parts.size(), 2 * c.patterns.size());
        for (size_t i = 0; i < c.patterns.size(); ++i) {
            // Each description names its pattern in brackets, upper case.
            const std::string& description = parts[2 * i];
            EXPECT_FALSE(description.empty());
            EXPECT_EQ(description.back(), ')');
            EXPECT_NE(description.find('('), std::string::npos) << description;
            EXPECT_EQ(parts[2 * i + 1], c.patterns[i]);
        }
    }
}

} // namespace
} // namespace zeb
