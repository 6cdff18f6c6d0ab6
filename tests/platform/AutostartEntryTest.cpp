/*
 * Tests the autostart entry text built from the installed entry, and the read, write and remove
 * calls on the file in the config home. The text is checked line by line and by
 * desktop-file-validate. Where gio exists, it is also launched, and a shell script reports the
 * path it was started as. The file tests run inside a TempHome's private folders. The hostile
 * cases rebuild links and permissions for each case and check that nothing inside or outside the
 * folder changed.
 */
#include "platform/AutostartEntry.h"

#include "fakes/ChildProcess.h"
#include "fakes/Fakes.h"
#include "platform/Folders.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeb {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// The leading newline makes the key match only at the start of a line, so "X-Icon=" is not taken
// for "Icon=". The whole line is returned, for example "StartupNotify=false", or empty when
// absent. A last line without a newline runs to the end, because find gives npos.
std::string Line(const std::string& text, const std::string& key) {
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos)
        return {};
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// desktop-file-validate prints nothing for an entry without errors, warnings or hints.
void ExpectValid(const std::string& path) {
    // Both a zero exit and empty output are required, so a hint from a passing run still fails the
    // test.
    std::string complaints;
    EXPECT_TRUE(test::RunProgram({"desktop-file-validate", path}, &complaints)) << complaints;
    EXPECT_EQ(complaints, "");
}

TEST(AutostartEntryTest, EntryStartsTheProgramAtItsExactPathAndValidates) {
    test::TempFolder temp;
    // A folder name, then how it must stand inside the quoted Exec value: ", `, $
    // and \ escaped for the quoting, then every \ doubled for the string value,
    // and % doubled as it would be a field code.
    const struct {
        const char* folder;
        const char* inExec;
        // GLib looks for the program before it reads "%%" back as "%", so it never
        // finds a program under a name with "%" in it; the value is still the right one.
        bool glibStarts = true;
    } cases[] = {
        {"plain", "plain"},
        {"My Apps 壁紙", "My Apps 壁紙"},
        {"it's ~#;&|<>*?()", "it's ~#;&|<>*?()"},
        {"a\"b$c`d\\e", "a\\\\\"b\\\\$c\\\\`d\\\\\\\\e"},
        {"100%f", "100%%f", false},
    };
    // gio is looked up through the shell's command -v. Without it, only the text checks run.
    const bool canLaunch = !test::RunForOutput({"sh", "-c", "command -v gio"}).empty();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string folder = temp.path() + c.folder + "/";
        fs::create_directories(folder);
        const std::string program = folder + "zebrine";
        const std::string text = AutostartEntryText(InstalledDesktopEntry(), program);
        EXPECT_EQ(Line(text, "Exec"), "Exec=\"" + temp.path() + c.inExec + "/zebrine\"");
        EXPECT_EQ(Line(text, std::string(kAutostartMarker)),
                  std::string(kAutostartMarker) + "=true");
        EXPECT_EQ(Line(text, "StartupNotify"), "StartupNotify=false");
        // Everything else is the installed entry's.
        for (const char* key : {"Name[ja]", "Icon", "Categories", "MimeType"})
            EXPECT_EQ(Line(text, key), Line(std::string(InstalledDesktopEntry()), key));
        const std::string entry = folder + "zebrine.desktop";
        WriteBytes(entry, text);
        ExpectValid(entry);

        // A real launcher reads the path back: GLib's, as GNOME's and Cinnamon's
        // sessions and dex-like runners do.
        if (!canLaunch || !c.glibStarts)
            continue;
        // heard is removed first, so a result left by an earlier case cannot satisfy the wait.
        const std::string heard = temp.path() + "heard";
        fs::remove(heard);
        // The script writes $0, the path it was started as, and $#, its argument count. Expecting
        // "|0" shows that no field code added arguments.
        WriteBytes(program, "#!/bin/sh\nprintf '%s|%s' \"$0\" \"$#\" > '" + heard + "'\n");
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
        EXPECT_TRUE(test::RunProgram({"gio", "launch", entry}));
        // The script may finish after gio returns, so the file is polled.
        EXPECT_TRUE(test::PollUntil([&] { return ReadBytes(heard).ends_with("|0"); },
                                    std::chrono::seconds(10)));
        EXPECT_EQ(ReadBytes(heard), program + "|0");
    }
}

class AutostartFiles : public ::testing::Test {
  protected:
    // The home root and the config folder become searchable by all, so that under
    // ScopedFileAccessAsNobody the autostart folder can still be reached.
    void SetUp() override {
        // Whoever the hostile cases run as must reach the folders.
        for (const std::string& f : {home.root(), ConfigHomeFolder()})
            chmod(f.c_str(), 0755);
    }

    // home is declared first, so its environment is set before folder, entry and ours call
    // ConfigHomeFolder().
    test::TempHome home;
    // No trailing slash: a linked folder is removed as the link, not what it points to.
    const std::string folder = ConfigHomeFolder() + "autostart";
    const std::string entry = folder + "/zebrine.desktop";
    const std::string ours = AutostartEntryText(InstalledDesktopEntry(), "/usr/bin/zebrine");
};

TEST_F(AutostartFiles, StateIsTheFile) {
    const std::string users = "[Desktop Entry]\nType=Application\nName=Z\nExec=zebrine\n";
    const struct {
        const char* what;
        std::string text; // empty: no entry
        AutostartOwner owner;
        bool starts;
    } cases[] = {
        {"no entry", "", AutostartOwner::None, false},
        {"ours", ours, AutostartOwner::Zebrine, true},
        {"ours, switched off", ours + "Hidden=true\n", AutostartOwner::Zebrine, false},
        {"ours, off in GNOME", ours + "X-GNOME-Autostart-enabled=false\n", AutostartOwner::Zebrine,
         false},
        {"a user's", users, AutostartOwner::User, true},
        {"a user's, switched off", users + "Hidden = true\n", AutostartOwner::User, false},
        {"Hidden=false", users + "Hidden=false\n", AutostartOwner::User, true},
        // Keys count only in the entry's own group.
        {"another group",
         users + "[Desktop Action x]\nHidden=true\n" + std::string(kAutostartMarker) + "=true\n",
         AutostartOwner::User, true},
    };
    // Each case starts with no autostart folder. The cases include spaces around '=' and keys
    // under another group, so the reader has to parse the entry's own group rather than search the
    // text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        if (!c.text.empty()) {
            fs::create_directories(folder);
            WriteBytes(entry, c.text);
        }
        const AutostartState state = ReadAutostart();
        EXPECT_EQ(state.owner, c.owner);
        EXPECT_EQ(state.starts, c.starts);
    }
}

TEST_F(AutostartFiles, WriteMakesTheFoldersAndReplacesInOneStepAndRemoveTakesItAway) {
    // With the whole config home gone, the first write must create every folder. The second write
    // replaces the entry, and the folder count shows no temporary file was left beside it.
    fs::remove_all(ConfigHomeFolder());
    ASSERT_EQ(WriteAutostart(ours), AutostartChange::Done);
    EXPECT_EQ(ReadBytes(entry), ours);
    EXPECT_EQ(ReadAutostart().owner, AutostartOwner::Zebrine);
    ASSERT_EQ(WriteAutostart("[Desktop Entry]\n"), AutostartChange::Done);
    EXPECT_EQ(ReadBytes(entry), "[Desktop Entry]\n");
    // Nothing but the entry is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_EQ(RemoveAutostart(), AutostartChange::Done);
    EXPECT_FALSE(fs::exists(entry));
    // Removing reports Done when the entry, and then the whole config home, is already missing,
    // and it recreates nothing.
    EXPECT_EQ(RemoveAutostart(), AutostartChange::Done);
    fs::remove_all(ConfigHomeFolder());
    EXPECT_EQ(RemoveAutostart(), AutostartChange::Done);
    EXPECT_FALSE(fs::exists(ConfigHomeFolder()));
}

TEST_F(AutostartFiles, LinksAndFoldersThatRefuseLeaveEverythingAsItWas) {
    const std::string elsewhere = home.root() + "dotfiles/";
    const std::string old = ours + "Hidden=true\n";
    const struct {
        const char* what;
        std::function<void()> make;
        AutostartChange result;
    } cases[] = {
        {"the entry is a link",
         [&] {
             fs::create_directories(folder);
             fs::create_symlink(elsewhere + "zebrine.desktop", entry);
         },
         AutostartChange::Link},
        {"the folder is a link", [&] { fs::create_directory_symlink(elsewhere, folder); },
         AutostartChange::Link},
        {"the folder is read-only",
         [&] {
             fs::create_directories(folder);
             // The old entry is copied in as a regular file, so the read-only case can check that
             // it stays unchanged.
             fs::copy_file(elsewhere + "zebrine.desktop", entry);
             chmod(folder.c_str(), 0555);
         },
         AutostartChange::Failed},
        {"a folder stands at the entry's name", [&] { fs::create_directories(entry + "/inside"); },
         AutostartChange::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case runs twice, once writing and once removing. Each run starts from a fresh old
        // entry in elsewhere plus whatever make() builds.
        for (bool write : {true, false}) {
            SCOPED_TRACE(write ? "write" : "remove");
            fs::create_directories(ConfigHomeFolder());
            fs::create_directories(elsewhere);
            WriteBytes(elsewhere + "zebrine.desktop", old);
            c.make();
            // symlink_status does not follow links, so a call that replaced a link or a folder
            // with a file would change this type.
            const auto before = fs::symlink_status(entry).type();
            {
                // Running as nobody means even a root test run is refused by the 0555 folder. The
                // braces end that scope before the checks and the cleanup.
                const test::ScopedFileAccessAsNobody nobody;
                EXPECT_EQ(write ? WriteAutostart(ours) : RemoveAutostart(), c.result);
            }
            // The link target keeps the old text, so nothing was written through a link.
            EXPECT_EQ(ReadBytes(elsewhere + "zebrine.desktop"), old);
            EXPECT_EQ(fs::symlink_status(entry).type(), before);
            if (fs::is_regular_file(fs::symlink_status(entry))) {
                EXPECT_EQ(ReadBytes(entry), old);
            }
            if (fs::is_directory(fs::symlink_status(folder))) {
                for (const auto& name : fs::directory_iterator(folder))
                    EXPECT_EQ(name.path().filename(), "zebrine.desktop");
            }
            // Write permission is given back first, so remove_all can clear the read-only case.
            chmod(folder.c_str(), 0755);
            fs::remove_all(folder);
            fs::remove_all(elsewhere);
        }
    }
}

} // namespace
} // namespace zeb
