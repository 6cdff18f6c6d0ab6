/*
 * Tests the profile (INI) reader and writer, and the registry file built on it, by checking exact
 * bytes on disk inside a private TempHome. ProfileFile holds a parsed file in memory: getString
 * and getInt read from it, setString changes only that copy, and save() writes the whole file
 * back. GetPrivateProfileInt, GetPrivateProfileString and WritePrivateProfileString do the same by
 * path in a single call. The tests pin down several behaviours: case-blind first-match lookup,
 * CRLF output, trimming, whole-file replacement that leaves no temporary file, refusal of FIFOs
 * and oversized files, a 254-byte CP932 read cut, and integer parsing.
 */
#include "platform/ProfileFile.h"

#include "fakes/Fakes.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/RegistryFile.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeb {
namespace {

using test::ReadBytes;
using test::TempHome;
using test::WriteBytes;

// Returns a folder's entry names sorted, so a folder's contents can be compared without depending
// on directory iteration order.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Section and key names match without regard to case, and later duplicates are ignored.
// "key=second" and the second "[APP]" are never read, and setString rewrites only the first "Key="
// line.
TEST(ProfileFile, NamesMatchWithoutCaseAndTheFirstMatchWins) {
    TempHome home;
    const std::string path = home.root() + "a.ini";
    WriteBytes(path, "[app]\r\nKey=first\r\nkey=second\r\n[APP]\r\nKEY=third\r\n");

    ProfileFile file(path);
    EXPECT_EQ(file.getString("App", "KEY", "none"), "first");
    // The section matches but "other" appears in no section, so the default comes back.
    EXPECT_EQ(file.getString("aPp", "other", "none"), "none");
    EXPECT_EQ(file.getString("missing", "key", "dflt"), "dflt");

    file.setString("APP", "kEY", "changed");
    EXPECT_TRUE(file.save());
    // The rewritten line keeps the file's own spelling "Key", not the "kEY" passed to setString,
    // and every other line is left as it was.
    EXPECT_EQ(ReadBytes(path), "[app]\r\nKey=changed\r\nkey=second\r\n[APP]\r\nKEY=third\r\n");
}

// Updated keys stay in place. A new key goes after the last key of its section, before the blank
// line, so "w=4" follows "y=20". An unknown section [C] is appended at the end of the file. An
// empty value still writes "r=", and save turns every LF ending into CRLF.
TEST(ProfileFile, WritesKeepOrderAndAppendToTheirSectionOrTheFile) {
    TempHome home;
    const std::string path = home.root() + "a.ini";
    // A hand-edited file: a comment, a blank line between sections, LF endings.
    WriteBytes(path, "; note\n[A]\nx=1\ny=2\n\n[B]\nz=3\n");

    ProfileFile file(path);
    file.setString("A", "y", "20");
    file.setString("A", "w", "4");
    file.setString("C", "q", "5");
    // "b" and "Z" find "[B]" and "z", so the existing line becomes "z=30" with its spelling kept.
    file.setString("b", "Z", "30");
    file.setString("C", "r", "");
    EXPECT_TRUE(file.save());
    EXPECT_EQ(ReadBytes(path),
              "; note\r\n[A]\r\nx=1\r\ny=20\r\nw=4\r\n\r\n[B]\r\nz=30\r\n[C]\r\nq=5\r\nr=\r\n");
}

// The same settings are written with CRLF, LF and lone-CR endings and with no final line end. In
// every case, spaces and tabs around section names, keys and values are dropped, while the space
// inside "two words" is kept.
TEST(ProfileFile, ReadsEveryLineEndAndTrimsLikeWindows) {
    struct Case {
        const char* name;
        const char* bytes;
    };
    const Case cases[] = {
        {"crlf", "[S]\r\na=1\r\n  Spaced Key  =  two words  \r\n"},
        {"lf", "[S]\na=1\n  Spaced Key  =  two words  \n"},
        {"cr", "[S]\ra=1\r  Spaced Key  =  two words  \r"},
        {"no final end", "[ S ]\r\na=1\r\n\tSpaced Key\t=\ttwo words"},
    };
    TempHome home;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(home.root() + "a.ini", c.bytes);
        ProfileFile file(home.root() + "a.ini");
        // "s" and "A" find "[S]" and "a", and getInt parses the value "1".
        EXPECT_EQ(file.getInt("s", "A", -1), 1);
        EXPECT_EQ(file.getString("S", "spaced key", ""), "two words");
    }
}

// A missing file reads as defaults. The first write creates it with its section header, and the
// second write joins that same section instead of adding a new one.
TEST(ProfileFile, MissingFileReadsDefaultsAndIsCreatedOnSave) {
    TempHome home;
    const std::string path = home.root() + "new.ini";
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 7, path), 7);
    EXPECT_EQ(GetPrivateProfileString("S", "k", "d", path), "d");
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "-12", path));
    EXPECT_TRUE(WritePrivateProfileString("S", "t", "text", path));
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=-12\r\nt=text\r\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 7, path), -12);
}

// setString changes only memory: after 100 calls the disk still holds the old bytes until save. A
// fresh ProfileFile then finds "k99" under the name "K99".
TEST(ProfileFile, ManyWritesReachTheDiskOnlyWithOneSaveAndLeaveNoTempFile) {
    TempHome home;
    const std::string path = home.root() + "a.ini";
    WriteBytes(path, "[S]\r\nk=old\r\n");
    ProfileFile file(path);
    for (int i = 0; i < 100; ++i)
        file.setString("S", "k" + std::to_string(i), std::to_string(i));
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=old\r\n");
    EXPECT_TRUE(file.save());
    EXPECT_EQ(ProfileFile(path).getInt("S", "K99", -1), 99);
    // Anything in the home besides the XDG_* folders and a.ini would be a leftover of the save.
    EXPECT_EQ(FolderEntries(home.root()),
              (std::vector<std::string>{"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                        "XDG_RUNTIME_DIR", "a.ini"}));
}

// With 101 values of 200 bytes, the new file is over 20,000 bytes, so a 4096-byte limit stops the
// write partway. save must report false, and a.ini must keep its old bytes with nothing else left
// in the folder.
TEST(ProfileFile, FailedWriteKeepsTheOldFileWhole) {
    TempHome home;
    const std::string folder = home.root() + "cfg/";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "a.ini";
    WriteBytes(path, "[S]\r\nk=old\r\n");

    // The write fails halfway: the file-size limit stops it after 4 KiB. Root is
    // bound by it too, unlike by folder permissions.
    ProfileFile file(path);
    file.setString("S", "big", std::string(200, 'x'));
    for (int i = 0; i < 100; ++i)
        file.setString("S", "k" + std::to_string(i), std::string(200, 'y'));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring it turns
    // the oversized write into an ordinary failed write.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    // The limit is lowered only around save and restored right after, so the test's own reads and
    // output are not cut.
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved1 = file.save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved1);
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=old\r\n");
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"a.ini"});
}

TEST(ProfileFile, UnwritableFolderOrUnreadableFileKeepsTheOldFile) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempHome home;
    const std::string folder = home.root() + "ro/";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "a.ini";
    WriteBytes(path, "[S]\r\nk=old\r\n");
    // Read and search but no write on the folder: a.ini can still be read, but no new file can be
    // created beside it, so the write must fail.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", path));
    // Full rights are given back before checking, so the folder can be changed and removed again.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=old\r\n");
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"a.ini"});

    // A file that cannot be read is not replaced by one holding only the new key.
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // With a.ini unreadable, the write must fail rather than treat the file as missing and start a
    // new one.
    EXPECT_FALSE(WritePrivateProfileString("S", "other", "new", path));
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=old\r\n");
}

// The FIFO could make a read wait for a writer forever; the huge file is one byte over
// kMaxWholeFileBytes. Both read as absent, returning the default, and both refuse writes.
// Afterwards the FIFO is still a FIFO and the big file keeps its size.
TEST(ProfileFile, ASettingsFileThatIsNoRegularFileIsNeitherWaitedForNorReplaced) {
    TempHome home;
    const std::string fifo = home.root() + "fifo.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = home.root() + "huge.ini";
    WriteBytes(huge, "[S]\r\nk=old\r\n");
    // resize_file pads with zero bytes up to one byte past the limit.
    std::filesystem::resize_file(huge, kMaxWholeFileBytes + 1);
    for (const std::string& path : {fifo, huge}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(GetPrivateProfileString("S", "k", "def", path), "def");
        EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", path));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(std::filesystem::file_size(huge), kMaxWholeFileBytes + 1);
}

// Only the text before the first line break is stored, so "[App]" and "CarryNum=9" never become
// lines of their own.
TEST(ProfileFile, ValueWithLineBreakCannotAddLines) {
    TempHome home;
    const std::string path = home.root() + "a.ini";
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "/tmp/a\n[App]\r\nCarryNum=9", path));
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=/tmp/a\r\n");
}

// A value is read back as at most 254 bytes counted in CP932, and a double-byte character is never
// split. a253 + "あ" would need bytes 254 and 255, so あ is dropped; a252 + "あ" ends exactly at 254.
// 130 "壁" are 260 bytes, of which 127 (254 bytes) come back.
TEST(ProfileFile, TextComesBackCutTo254BytesAsCp932CountsThem) {
    struct Case {
        const char* name;
        std::string stored;
        std::string expected;
    };
    const std::string a252(252, 'a'), a253(253, 'a');
    const Case cases[] = {
        {"ascii", std::string(300, 'a'), std::string(254, 'a')},
        {"exactly 254", std::string(254, 'b'), std::string(254, 'b')},
        // あ takes bytes 254 and 255: it is dropped whole, never split.
        {"double-byte straddles", a253 + "あい", a253},
        {"double-byte fits", a252 + "あい", a252 + "あ"},
        // Half-width katakana is one byte in CP932 though three in UTF-8.
        {"half-width kana", a253 + "ｱｲ", a253 + "ｱ"},
        {"all japanese",
         [] {
             std::string s;
             for (int i = 0; i < 130; ++i)
                 s += "壁";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 127; ++i)
                 s += "壁";
             return s;
         }()},
    };
    TempHome home;
    const std::string path = home.root() + "a.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same key in the same file; the cut is seen through the read.
        ASSERT_TRUE(WritePrivateProfileString("S", "k", c.stored, path));
        EXPECT_EQ(GetPrivateProfileString("S", "k", "", path), c.expected);
    }
}

// Leading spaces are skipped, then an optional sign, then decimal digits up to the first
// non-digit. "0x10" gives 0 and "007" gives 7. No digits at all, as in "", "-" or "- 5", gives the
// fallback 99. Values beyond int saturate at INT_MAX or INT_MIN.
TEST(ProfileFile, IntegerReaderTable) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"12", 12},
        {"-7", -7},
        {"+3", 3},
        {"  42", 42},
        {"12abc", 12},
        {"3.7", 3},
        {"0x10", 0},
        {"007", 7},
        {"abc", 99},
        {"", 99},
        {"-", 99},
        {"- 5", 99},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ProfileIntFromText(c.text, 99), c.expected);
    }
    TempHome home;
    const std::string path = home.root() + "a.ini";
    // " -15 " is trimmed before parsing. An empty value falls back to the default just as a
    // missing key does.
    WriteBytes(path, "[S]\r\nn= -15 \r\nempty=\r\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "n", 0, path), -15);
    EXPECT_EQ(GetPrivateProfileInt("S", "empty", 5, path), 5);
    EXPECT_EQ(GetPrivateProfileInt("S", "missing", 6, path), 6);
}

// registry.ini in WindowsFolder() keeps values whole: the 314-byte path comes back uncut. Lookups
// ignore case, a missing value reads as "", and setting TileWallpaper again replaces its line in
// place.
TEST(RegistryFile, ValuesPersistInRegistryIniWithoutTheProfileCut) {
    TempHome home;
    const std::string longPath = "/pictures/" + std::string(300, 'p') + ".bmp";
    {
        // Scoped so this object is gone before the second one reads the file.
        RegistryFile registry;
        EXPECT_TRUE(registry.setValue("Control Panel\\Desktop", "TileWallpaper", "1"));
        EXPECT_TRUE(registry.setValue("Control Panel\\Desktop", "Wallpaper", longPath));
        EXPECT_TRUE(registry.setValue("Control Panel\\Desktop", "TileWallpaper", "0"));
    }
    RegistryFile again;
    EXPECT_EQ(again.value("control panel\\desktop", "tilewallpaper"), "0");
    EXPECT_EQ(again.value("Control Panel\\Desktop", "Wallpaper"), longPath);
    EXPECT_EQ(again.value("Control Panel\\Desktop", "Missing"), "");
    EXPECT_EQ(ReadBytes(WindowsFolder() + "registry.ini"),
              "[Control Panel\\Desktop]\r\nTileWallpaper=0\r\nWallpaper=" + longPath + "\r\n");
}

} // namespace
} // namespace zeb
