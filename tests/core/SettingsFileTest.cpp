/*
 * Tests the reading and writing of configuration files through ReadSettingsFile and
 * WriteSettingsFile, both of which work on the global model(). Writes are compared byte for byte
 * with golden files under tests/data, and reads are compared field by field against configurations
 * built in memory. The fixture resets the model, fixes the clock and captures message boxes
 * through a ScopedHost, so every test starts from the same state and each failed load can be
 * checked for its one message. SampleWall and VariantsWall mirror the golden files.
 * ExpectStoredFieldsEqual looks only at what the format stores, because other fields must survive
 * a read.
 */
#include "files/SettingsFile.h"

#include "core/Model.h"
#include "fakes/Fakes.h"
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeb {
namespace {

using test::DataFile;
using test::ReadBytes;
using test::Replaced;
using test::WriteBytes;

// The configuration tests/data/zeb-sample.zeb holds.
WallSettings SampleWall() {
    WallSettings w;
    ClearWallSettings(w);
    w.SaveTitle = "春の壁紙, 二〇二六";
    w.WMode = 1;
    w.WC[0] = {"/home/user/壁紙/sakura.bmp", 0, 7, 30, 1, 0};
    w.WC[1] = {"/home/user/pic/a.jpg", 2, 12, 0, 0, 1};
    // A slot with no picture but a day and time set, so the golden file must carry empty paths as
    // well as filled ones.
    w.WC[3] = {"", 7, 23, 59, 0, 0};
    w.WC[4] = {"/home/user/pic/ソース.ico", 0, 16, 0, 1, 1};
    w.WR.WRMode = 1;
    w.WR.WRInterval = 7200;
    w.WR.WRFolderName = "/home/user/壁紙/";
    w.WR.options.Stretch = 1;
    w.WR.WRPos = {0, 1};
    // The count matches the three names below. ExpectStoredFieldsEqual compares names only up to
    // this count.
    w.WR.list.WRRgFileNum = 3;
    w.WR.list.WRRgFileName = {"/home/user/pic/a.jpg", "/home/user/pic/表.bmp",
                              "/home/user/pic/c.gif"};
    w.WM[0] = {"/home/user/pic/b.jpg", 1, 0};
    w.WM[1] = {"", 0, 1};
    return w;
}

// The pictures for other monitors and the dark style that
// tests/data/zeb-variants.zeb adds to the sample, every kind of record once or more.
WallSettings VariantsWall() {
    WallSettings w = SampleWall();
    // The indices sit at the edges of what the reader accepts, as
    // BrokenVariantRecordGivesTheMessage bounds them: monitors 2 to 4 for normal pictures, 1 to 4
    // for dark ones. Slots 0 and 5 are the first and last change slots.
    MonFileOf(w.WC[0].WCMonFile, 2) = "/home/user/壁紙/左.jpg";
    MonFileOf(w.WC[0].WCMonFile, 4) = "/home/user/pic/m04.jpg";
    DarkFileOf(w.WC[0].WCDarkFile, 1) = "/home/user/pic/夜, 1.jpg";
    MonFileOf(w.WC[5].WCMonFile, 3) = "/home/user/pic/m53.jpg";
    DarkFileOf(w.WC[5].WCDarkFile, 4) = "/home/user/pic/d54.jpg";
    DarkFileOf(w.WM[0].WMDarkFile, 1) = "/home/user/pic/md01.jpg";
    MonFileOf(w.WM[1].WMMonFile, 2) = "/home/user/pic/mm12.jpg";
    MonFileOf(w.WM[1].WMMonFile, 4) = "/home/user/pic/mm14.jpg";
    DarkFileOf(w.WM[1].WMDarkFile, 4) = "/home/user/pic/md14.jpg";
    w.WR.WRMonSel = 1;
    return w;
}

// True if any change or manual slot holds a monitor or dark picture, or if WRMonSel is set. This
// lets a test check that a load cleared every variant without naming each one.
bool HasVariants(const WallSettings& w) {
    for (const ChangeSlot& s : w.WC)
        if (s.WCMonFile != MonFiles{} || s.WCDarkFile != DarkFiles{})
            return true;
    for (const ManualSlot& s : w.WM)
        if (s.WMMonFile != MonFiles{} || s.WMDarkFile != DarkFiles{})
            return true;
    return w.WR.WRMonSel != 0;
}

// Only what the file stores; the flags it does not hold are checked on their own.
void ExpectStoredFieldsEqual(const WallSettings& a, const WallSettings& b) {
    // A failure names the slot through SCOPED_TRACE only for change slots. Manual slots are few
    // enough to be told apart by field.
    EXPECT_EQ(a.SaveTitle, b.SaveTitle);
    EXPECT_EQ(a.WMode, b.WMode);
    for (int n = 0; n < ChangeSlotCount; ++n) {
        SCOPED_TRACE("change slot " + std::to_string(n));
        EXPECT_EQ(a.WC[n].WCFileName, b.WC[n].WCFileName);
        EXPECT_EQ(a.WC[n].WCDay, b.WC[n].WCDay);
        EXPECT_EQ(a.WC[n].WCHour, b.WC[n].WCHour);
        EXPECT_EQ(a.WC[n].WCMin, b.WC[n].WCMin);
        EXPECT_EQ(a.WC[n].WCPos, b.WC[n].WCPos);
        EXPECT_EQ(a.WC[n].options.Stretch, b.WC[n].options.Stretch);
        EXPECT_EQ(a.WC[n].WCMonFile, b.WC[n].WCMonFile);
        EXPECT_EQ(a.WC[n].WCDarkFile, b.WC[n].WCDarkFile);
        EXPECT_EQ(a.WC[n].WCSun, b.WC[n].WCSun);
    }
    EXPECT_EQ(a.WR.WRMode, b.WR.WRMode);
    EXPECT_EQ(a.WR.WRInterval, b.WR.WRInterval);
    EXPECT_EQ(a.WR.WRFolderName, b.WR.WRFolderName);
    EXPECT_EQ(a.WR.options.Stretch, b.WR.options.Stretch);
    EXPECT_EQ(a.WR.WRPos, b.WR.WRPos);
    EXPECT_EQ(a.WR.list.WRRgFileNum, b.WR.list.WRRgFileNum);
    EXPECT_EQ(a.WR.list.options.Stretch, b.WR.list.options.Stretch);
    EXPECT_EQ(a.WR.WRMonSel, b.WR.WRMonSel);
    // Only the first WRRgFileNum names are compared, because the reader may leave more names in
    // memory than the count says. at() turns a list shorter than the count into a test failure
    // instead of a read past the end.
    for (int n = 0; n < a.WR.list.WRRgFileNum; ++n)
        EXPECT_EQ(a.WR.list.WRRgFileName.at(n), b.WR.list.WRRgFileName.at(n));
    for (int n = 0; n < ManualSlotCount; ++n) {
        EXPECT_EQ(a.WM[n].WMFileName, b.WM[n].WMFileName);
        EXPECT_EQ(a.WM[n].WMPos, b.WM[n].WMPos);
        EXPECT_EQ(a.WM[n].options.Stretch, b.WM[n].options.Stretch);
        EXPECT_EQ(a.WM[n].WMMonFile, b.WM[n].WMMonFile);
        EXPECT_EQ(a.WM[n].WMDarkFile, b.WM[n].WMDarkFile);
    }
}

class SettingsFileTest : public ::testing::Test {
  protected:
    // The order matters: the model is reset and filled with defaults before its wall settings are
    // cleared. The clock is set before the ScopedHost is installed so that nothing can read an
    // unset time.
    void SetUp() override {
        model() = Model{};
        ApplyDefaults(model());
        ClearWallSettings(model().wall);
        clock.set(1998, 11, 16, 14, 47, 50);
        // The ScopedHost holds pointers to messages and clock. It is declared after them, so it is
        // destroyed first and never points at a dead member.
        scoped.emplace(Host{.messageBox = &messages, .clock = &clock});
    }

    std::string path(const std::string& name) const { return home.root() + name; }

    // Reads a file that must fail and checks the one message it gives.
    void expectLoadFails(const std::string& file) {
        // Clearing first makes the size check below count only this load's messages. The ASSERT
        // ends just this helper, not the calling test.
        messages.shown.clear();
        EXPECT_EQ(ReadSettingsFile(file), 0);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text,
                  file + "のロードに失敗しました！\n\r"
                         "指定されたファイルはZEBのファイルでないかファイルが壊れています！");
        EXPECT_EQ(messages.shown[0].title, "ロード失敗！");
        EXPECT_EQ(messages.shown[0].style, 16);
    }

    test::TempHome home;
    test::ScriptedMessageBox messages;
    test::ManualClock clock;
    std::optional<ScopedHost> scoped;
};

// The writer must produce exactly the golden bytes and must show no message when it succeeds.
TEST_F(SettingsFileTest, WritesTheFormatByteForByte) {
    model().wall = SampleWall();
    ASSERT_EQ(WriteSettingsFile(path("sample.zeb")), 1);
    EXPECT_EQ(ReadBytes(path("sample.zeb")), ReadBytes(DataFile("zeb-sample.zeb")));
    EXPECT_TRUE(messages.shown.empty());
}

// The title is written as an empty quoted string. After a successful write, the model's title
// becomes the fixed placeholder text.
TEST_F(SettingsFileTest, EmptyTitleIsWrittenAndKeptAsUntitled) {
    clock.set(2026, 1, 5, 9, 3, 7);
    model().wall.SaveTitle.clear();
    ASSERT_EQ(WriteSettingsFile(path("untitled.zeb")), 1);
    const std::string bytes = ReadBytes(path("untitled.zeb"));
    EXPECT_EQ(bytes, ReadBytes(DataFile("zeb-untitled.zeb")));
    // The title record keeps its quotes and the fields after it even when the title is empty.
    EXPECT_NE(bytes.find("\r\n\"\",0,8,0,0,0\r\n"), std::string::npos);
    EXPECT_EQ(model().wall.SaveTitle, "（無題）");
}

// Text the code page cannot encode switches the whole file to UTF-8 with a byte order mark.
// Reading that file back must give the same fields.
TEST_F(SettingsFileTest, TextCp932CannotHoldIsWrittenAsUtf8WithBom) {
    clock.set(2026, 1, 5, 9, 3, 7);
    WallSettings& w = model().wall;
    w.SaveTitle = "Été à Paris";
    w.WMode = 2;
    w.WC[0].WCFileName = "/home/user/café/été.bmp";
    w.WC[0].WCPos = 1;
    w.WR.list.WRRgFileNum = 1;
    w.WR.list.WRRgFileName = {"/home/user/café/日本.jpg"};
    w.WM[0] = {"/home/user/café/été.bmp", 0, 1};
    // The copy is taken before writing, because a write can change the model (an empty title is
    // replaced, as above).
    const WallSettings written = w;
    ASSERT_EQ(WriteSettingsFile(path("utf8.zeb")), 1);
    EXPECT_EQ(ReadBytes(path("utf8.zeb")), ReadBytes(DataFile("zeb-utf8-bom.zeb")));

    // The settings are cleared first so that every compared value can only have come from the
    // file.
    ClearWallSettings(model().wall);
    ASSERT_EQ(ReadSettingsFile(DataFile("zeb-utf8-bom.zeb")), 1);
    ExpectStoredFieldsEqual(model().wall, written);
}

// The same configuration with other line endings and spacing: CR only, and LF with spaces. All
// three must read the same.
TEST_F(SettingsFileTest, ReadsFilesOfOtherWriters) {
    for (const char* name : {"zeb-sample.zeb", "zeb-cr-only.zeb", "zeb-lf-spaces.zeb"}) {
        SCOPED_TRACE(name);
        ClearWallSettings(model().wall);
        ASSERT_EQ(ReadSettingsFile(DataFile(name)), 1);
        ExpectStoredFieldsEqual(model().wall, SampleWall());
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SettingsFileTest, RoundTripsThroughJapaneseAndAccentedFileNames) {
    for (const char* name : {"設定 ファイル.zeb", "réglages, été.zeb"}) {
        SCOPED_TRACE(name);
        model().wall = SampleWall();
        ASSERT_EQ(WriteSettingsFile(path(name)), 1);
        ClearWallSettings(model().wall);
        ASSERT_EQ(ReadSettingsFile(path(name)), 1);
        ExpectStoredFieldsEqual(model().wall, SampleWall());
    }
}

// Every flag the file does not store is set to 1, along with the plain file list and sound names.
// After a read, each sum must still equal its number of flags, so no such field was reset.
TEST_F(SettingsFileTest, ReadLeavesTheFieldsTheFileDoesNotHold) {
    Model& m = model();
    for (ChangeSlot& s : m.wall.WC)
        s.options.Save = s.options.TempCopy = 1;
    for (ManualSlot& s : m.wall.WM)
        s.options.Save = s.options.TempCopy = 1;
    m.wall.WR.options.Save = m.wall.WR.options.TempCopy = 1;
    m.wall.WR.list.options.Save = m.wall.WR.list.options.TempCopy = 1;
    m.wall.WR.WRSubChk = 1;
    m.wall.WR.WRFileNum = 2;
    m.wall.WR.WRFileList = {"/a.bmp", "/b.bmp"};
    m.app.AutoBackUp = 0;
    m.se.SeFileName[SoundOk] = "/ok.wav";
    const Model before = m;

    ASSERT_EQ(ReadSettingsFile(DataFile("zeb-sample.zeb")), 1);
    for (int n = 0; n < ChangeSlotCount; ++n)
        EXPECT_EQ(m.wall.WC[n].options.Save + m.wall.WC[n].options.TempCopy, 2) << n;
    for (int n = 0; n < ManualSlotCount; ++n)
        EXPECT_EQ(m.wall.WM[n].options.Save + m.wall.WM[n].options.TempCopy, 2) << n;
    EXPECT_EQ(m.wall.WR.options.Save + m.wall.WR.options.TempCopy + m.wall.WR.WRSubChk, 3);
    EXPECT_EQ(m.wall.WR.list.options.Save + m.wall.WR.list.options.TempCopy, 2);
    EXPECT_EQ(m.wall.WR.WRFileNum, 2);
    EXPECT_EQ(m.wall.WR.WRFileList, before.wall.WR.WRFileList);
    EXPECT_EQ(m.app.AutoBackUp, 0);
    EXPECT_EQ(m.se.SeFileName, before.se.SeFileName);
}

// A count of zero in the file sets the count but leaves the names in memory. Code using the list
// must go by WRRgFileNum, not by the vector's size.
TEST_F(SettingsFileTest, ListCountZeroLeavesTheListInMemory) {
    model().wall.WR.list.WRRgFileNum = 2;
    model().wall.WR.list.WRRgFileName = {"/x.bmp", "/y.bmp"};
    ASSERT_EQ(ReadSettingsFile(DataFile("zeb-untitled.zeb")), 1);
    EXPECT_EQ(model().wall.WR.list.WRRgFileNum, 0);
    EXPECT_EQ(model().wall.WR.list.WRRgFileName, (std::vector<std::string>{"/x.bmp", "/y.bmp"}));
}

// The first field, without its quotes, is checked on its first eight characters, case-sensitively.
// For example, "ZEB v1.5 beta" begins with "ZEB v1.5" and passes. "ZEB v1." is only seven
// characters and fails, and "ZEB V1.5" fails on case.
TEST_F(SettingsFileTest, HeaderLooksAtTheFirstEightCharactersOnly) {
    const std::string sample = ReadBytes(DataFile("zeb-sample.zeb"));
    const struct {
        const char* magic;
        bool passes;
    } cases[] = {
        {"\"ZEB v1.50\"", true}, {"\"ZEB v1.5 beta\"", true},
        {"ZEB v1.5", true},      {"\"zeb v1.5\"", false},
        {"\"ZEB V1.5\"", false}, {"\"ZEB v1.\"", false},
        {"\"ZEB v1.4\"", false}, {"\"\"", false},
    };
    // A state with a recognisable title, so a refused header can be shown to leave every field as
    // it was.
    const WallSettings before = [] {
        WallSettings w;
        ClearWallSettings(w);
        w.SaveTitle = "before";
        return w;
    }();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.magic);
        model().wall = before;
        const std::string file = path("magic.zeb");
        // Only the header text changes; the rest of the sample stays valid, so the header alone
        // decides the outcome.
        WriteBytes(file, Replaced(sample, "\"ZEB v1.5\"", c.magic));
        if (c.passes) {
            EXPECT_EQ(ReadSettingsFile(file), 1);
            EXPECT_EQ(model().wall.SaveTitle, SampleWall().SaveTitle);
        } else {
            expectLoadFails(file);
            // A failed header check changes nothing at all.
            ExpectStoredFieldsEqual(model().wall, before);
        }
    }
}

// Each of these inputs fails with the single load message: an empty file, a missing file, a header
// with nothing after it, an unclosed quote, a folder, letters inside a number, a file cut short, a
// byte field holding 300 and a negative count.
TEST_F(SettingsFileTest, BrokenFilesGiveTheMessage) {
    WriteBytes(path("empty.zeb"), "");
    WriteBytes(path("only-magic.zeb"), "\"ZEB v1.5\"");
    WriteBytes(path("open-quote.zeb"), "\"ZEB v1.5");
    std::filesystem::create_directories(path("folder.zeb"));
    const std::string sample = ReadBytes(DataFile("zeb-sample.zeb"));
    WriteBytes(path("letters.zeb"), Replaced(sample, "\r\n1,7200\r\n", "\r\n1,72x0\r\n"));
    for (const std::string& file :
         {path("empty.zeb"), path("missing.zeb"), path("only-magic.zeb"), path("open-quote.zeb"),
          path("folder.zeb"), path("letters.zeb"), DataFile("zeb-cut.zeb"),
          DataFile("zeb-byte300.zeb"), DataFile("zeb-negative-count.zeb")}) {
        SCOPED_TRACE(file);
        expectLoadFails(file);
    }
}

// A file named on the command line may be anything at all; the reader refuses
// what is no regular file or is far larger than any configuration, at once.
TEST_F(SettingsFileTest, OnlyRegularFilesOfAConfigurationsSizeAreRead) {
    const std::string sample = ReadBytes(DataFile("zeb-sample.zeb"));
    // A whole configuration, then a sparse run of NULs that the reader passes over.
    const auto sparse = [&](const std::string& name, off_t size) {
        // ftruncate extends the file with zero bytes without writing them. The sizes can therefore
        // reach gigabytes while the valid configuration stays at the start.
        WriteBytes(path(name), sample);
        const int fd = open(path(name).c_str(), O_WRONLY);
        EXPECT_EQ(ftruncate(fd, size), 0);
        close(fd);
        return path(name);
    };
    // A file exactly kMaxWholeFileBytes long loads: its trailing zero bytes are passed over. One
    // byte more is refused before anything is parsed.
    const off_t limit = static_cast<off_t>(kMaxWholeFileBytes);
    // Opening a FIFO for reading blocks until a writer appears. The test would hang if the reader
    // opened this file with a plain blocking open instead of refusing it.
    ASSERT_EQ(mkfifo(path("fifo.zeb").c_str(), 0600), 0);
    const struct {
        std::string file;
        bool loads;
    } cases[] = {
        {sparse("at-limit.zeb", limit), true},
        {sparse("over-limit.zeb", limit + 1), false},
        {sparse("huge.zeb", off_t(2) << 30), false},
        {"/dev/zero", false},
        {path("fifo.zeb"), false}, // nobody ever writes to it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.loads) {
            EXPECT_EQ(ReadSettingsFile(c.file), 1);
            ExpectStoredFieldsEqual(model().wall, SampleWall());
            EXPECT_TRUE(messages.shown.empty());
        } else {
            expectLoadFails(c.file);
        }
    }
}

// The second number on this line is a signed 16-bit field (-32768 to 32767); the first is an
// unsigned byte (0 to 255). For example, 32768 is one past the top and fails. An empty field and
// leading zeros are accepted, but a lone minus sign is not.
TEST_F(SettingsFileTest, NumbersMustFitTheirFieldWidth) {
    const std::string sample = ReadBytes(DataFile("zeb-sample.zeb"));
    const struct {
        const char* line;
        bool fits;
    } cases[] = {
        {"1,32767", true},  {"1,-32768", true},
        {"1,32768", false}, {"1,-32769", false},
        {"255,0", true},    {"256,0", false},
        {"-1,0", false},    {"1,99999999999999999999", false},
        {"1,", true},       {"007,0", true},
        {"1,-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string file = path("width.zeb");
        // Only the replaced line changes, so each case tests just that line's widths.
        WriteBytes(file, Replaced(sample, "\r\n1,7200\r\n", std::string("\r\n") + c.line + "\r\n"));
        if (c.fits)
            EXPECT_EQ(ReadSettingsFile(file), 1);
        else
            expectLoadFails(file);
    }
}

// A read that fails keeps every field parsed before the fault and leaves the later fields alone.
TEST_F(SettingsFileTest, FailedReadKeepsWhatWasReadBeforeTheFault) {
    WallSettings& w = model().wall;
    w.WR.list.WRRgFileNum = 1;
    w.WR.list.WRRgFileName = {"/old/list.bmp"};
    w.WM[0].WMFileName = "/old/manual.bmp";

    // The cut file ends after the list, so the title, folder and list are replaced, while the
    // manual slot keeps its old name.
    expectLoadFails(DataFile("zeb-cut.zeb"));
    EXPECT_EQ(w.SaveTitle, SampleWall().SaveTitle);
    EXPECT_EQ(w.WR.WRFolderName, "/home/user/壁紙/");
    EXPECT_EQ(w.WR.list.WRRgFileNum, 3);
    EXPECT_EQ(w.WR.list.WRRgFileName.at(0), "/home/user/pic/a.jpg");
    EXPECT_EQ(w.WM[0].WMFileName, "/old/manual.bmp");

    ClearWallSettings(w);
    // The byte field of 300 sits in change slot 3. Slot 1 and slot 3's day come before it and are
    // read; slot 4 comes after and is not.
    expectLoadFails(DataFile("zeb-byte300.zeb"));
    EXPECT_EQ(w.WC[1].WCFileName, "/home/user/pic/a.jpg");
    EXPECT_EQ(w.WC[3].WCDay, 7);
    EXPECT_EQ(w.WC[3].WCHour, 12); // the field of 300 keeps its old value
    EXPECT_EQ(w.WC[4].WCFileName, "");

    ClearWallSettings(w);
    w.WR.list.WRRgFileNum = 1;
    w.WR.list.WRRgFileName = {"/old/list.bmp"};
    // A negative list count fails before the list is touched, so the old count and names stay
    // together.
    expectLoadFails(DataFile("zeb-negative-count.zeb"));
    EXPECT_EQ(w.WR.WRFolderName, "/home/user/壁紙/");
    EXPECT_EQ(w.WR.list.WRRgFileNum, 1);
    EXPECT_EQ(w.WR.list.WRRgFileName, std::vector<std::string>{"/old/list.bmp"});

    // A fault right after the count still leaves as many entries as it counts.
    WriteBytes(path("count.zeb"),
               Replaced(ReadBytes(DataFile("zeb-sample.zeb")), "\r\n3,0,1\r\n", "\r\n3,300,1\r\n"));
    expectLoadFails(path("count.zeb"));
    EXPECT_EQ(w.WR.list.WRRgFileNum, 3);
    EXPECT_EQ(w.WR.list.WRRgFileName.size(), 3u);
}

TEST_F(SettingsFileTest, BackUpFollowsAutoBackUp) {
    for (uint8_t autoBackUp : {1, 0}) {
        SCOPED_TRACE(int(autoBackUp));
        // The backup is removed at the start of each pass, so its existence reflects only this
        // pass's setting.
        std::filesystem::remove(path("sky.bak"));
        WriteBytes(path("sky.zeb"), "old version");
        model().app.AutoBackUp = autoBackUp;
        model().wall = SampleWall();
        ASSERT_EQ(WriteSettingsFile(path("sky.zeb")), 1);
        EXPECT_EQ(ReadBytes(path("sky.zeb")), ReadBytes(DataFile("zeb-sample.zeb")));
        EXPECT_EQ(std::filesystem::exists(path("sky.bak")), autoBackUp == 1);
        if (autoBackUp) {
            // With AutoBackUp set, the backup holds the previous file's bytes, not the new ones.
            EXPECT_EQ(ReadBytes(path("sky.bak")), "old version");
        }
    }
    // No existing file, nothing to back up.
    model().app.AutoBackUp = 1;
    ASSERT_EQ(WriteSettingsFile(path("new.zeb")), 1);
    EXPECT_FALSE(std::filesystem::exists(path("new.bak")));
}

TEST_F(SettingsFileTest, FailedWriteLeavesTheTargetAlone) {
    // The backup cannot be made (its name is a folder): nothing is touched.
    WriteBytes(path("sky.zeb"), "old version");
    // A folder at the backup's name makes the backup fail, and the save stops before the target is
    // touched.
    std::filesystem::create_directories(path("sky.bak"));
    model().app.AutoBackUp = 1;
    model().wall.SaveTitle.clear();
    EXPECT_EQ(WriteSettingsFile(path("sky.zeb")), 0);
    EXPECT_EQ(ReadBytes(path("sky.zeb")), "old version");
    // The title stays empty. It is replaced by the placeholder only after a successful write.
    EXPECT_EQ(model().wall.SaveTitle, "");

    // The target's folder does not exist.
    EXPECT_EQ(WriteSettingsFile(path("no-such-folder/sky.zeb")), 0);
    // The writer reports failure through its return value alone and shows no message.
    EXPECT_TRUE(messages.shown.empty());
    // No temporary file is left beside the target.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.root()))
        files += entry.is_regular_file();
    // Only sky.zeb counts: sky.bak is a folder, and no temporary file may remain.
    EXPECT_EQ(files, 1);
}

// Write, read and write again must give the golden bytes both times. This proves the variant
// records lose nothing on a round trip.
TEST_F(SettingsFileTest, VariantRecordsFollowTheManualLinesAndRoundTripByteForByte) {
    model().wall = VariantsWall();
    ASSERT_EQ(WriteSettingsFile(path("variants.zeb")), 1);
    const std::string golden = ReadBytes(DataFile("zeb-variants.zeb"));
    EXPECT_EQ(ReadBytes(path("variants.zeb")), golden);

    ClearWallSettings(model().wall);
    ASSERT_EQ(ReadSettingsFile(path("variants.zeb")), 1);
    ExpectStoredFieldsEqual(model().wall, VariantsWall());
    ASSERT_EQ(WriteSettingsFile(path("again.zeb")), 1);
    EXPECT_EQ(ReadBytes(path("again.zeb")), golden);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SettingsFileTest, ReaderPassesOverWhatItDoesNotKnow) {
    const std::string sample = ReadBytes(DataFile("zeb-sample.zeb"));
    // The file adds extra fields on a manual line, an unknown record name, blank and whitespace
    // lines, an LF-only line end, a trailing field on a known record, a line that does not start
    // with a record name, and a last record with no line end.
    WriteBytes(path("later.zeb"),
               Replaced(sample, "\r\n\"\",0,1\r\n", "\r\n\"\",0,1,\"more\",2\r\n") +
                   "\"WCTile\",0,2,\"/x.jpg\"\r\n"
                   "\r\n"
                   "\"WCMon\",1,3,\"/a.jpg\",9,\"from a later build\"\n"
                   "   \r\n"
                   "Monitors,\"WCMon\",0,2,\"/y.jpg\"\r\n"
                   "\"WMDark\",1,2,\"/b.jpg\"");
    ASSERT_EQ(ReadSettingsFile(path("later.zeb")), 1);
    WallSettings expected = SampleWall();
    // Of the added records, only the known ones that start their line are applied: WCMon for slot
    // 1 and WMDark for slot 1.
    MonFileOf(expected.WC[1].WCMonFile, 3) = "/a.jpg";
    DarkFileOf(expected.WM[1].WMDarkFile, 2) = "/b.jpg";
    ExpectStoredFieldsEqual(model().wall, expected);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SettingsFileTest, BrokenVariantRecordGivesTheMessage) {
    const std::string sample = ReadBytes(DataFile("zeb-sample.zeb"));
    const char* const records[] = {
        // An index out of range: slots, then monitors (monitor 1's normal picture is
        // the slot's own, and monitors past the fourth have no cells).
        "\"WCMon\",6,2,\"/p.jpg\"",
        "\"WCDark\",-1,1,\"/p.jpg\"",
        "\"WMMon\",2,2,\"/p.jpg\"",
        "\"WCMon\",0,1,\"/p.jpg\"",
        "\"WCMon\",0,5,\"/p.jpg\"",
        "\"WCDark\",0,0,\"/p.jpg\"",
        "\"WMDark\",1,5,\"/p.jpg\"",
        "\"WRMonSel\",2",
        // Not a number.
        "\"WCMon\",x,2,\"/p.jpg\"",
        "\"WMDark\",0,1x,\"/p.jpg\"",
        "\"WRMonSel\",on",
        // A field missing, also when the rest is on the next line.
        "\"WCMon\",0,2",
        "\"WMMon\"",
        "\"WRMonSel\"",
        "\"WCDark\",0,\r\n1,\"/p.jpg\"",
        // A path not quoted, or a quote that closes on a later line or never.
        "\"WCMon\",0,2,/p.jpg",
        "\"WCMon\",0,2,\"/p.jpg\r\n\"WMMon\",0,2,\"/q.jpg\"",
        "\"WCMon\",0,2,\"/p.jpg",
        "\"WCMon\r\n\"WMMon\",0,2,\"/q.jpg\"",
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        ClearWallSettings(model().wall);
        const std::string file = path("broken.zeb");
        // A valid dark record goes before the broken one, so the checks below show that records
        // are applied in order until the fault.
        WriteBytes(file, sample + "\"WCDark\",2,1,\"/ok.jpg\"\r\n" + record + "\r\n");
        expectLoadFails(file);
        // What came before the broken record has been read, as for any broken file.
        EXPECT_EQ(model().wall.WR.list.WRRgFileNum, 3);
        EXPECT_EQ(DarkFileOf(model().wall.WC[2].WCDarkFile, 1), "/ok.jpg");
    }
}

TEST_F(SettingsFileTest, LoadReplacesEveryVariant) {
    // A file without records clears them all.
    model().wall = VariantsWall();
    ASSERT_EQ(ReadSettingsFile(DataFile("zeb-sample.zeb")), 1);
    // A successful read that lacks variant records clears every one of them.
    EXPECT_FALSE(HasVariants(model().wall));

    // A file broken before its records leaves them, as it leaves every later field.
    for (const char* name : {"zeb-cut.zeb", "zeb-byte300.zeb"}) {
        SCOPED_TRACE(name);
        model().wall = VariantsWall();
        expectLoadFails(DataFile(name));
        EXPECT_EQ(model().wall.WC[0].WCDarkFile, VariantsWall().WC[0].WCDarkFile);
        EXPECT_EQ(model().wall.WR.WRMonSel, 1);
    }
    // One refused at its header changes nothing at all.
    model().wall = VariantsWall();
    WriteBytes(path("not-zeb.zeb"), "\"ZEB v1.4\"\r\n");
    expectLoadFails(path("not-zeb.zeb"));
    ExpectStoredFieldsEqual(model().wall, VariantsWall());
}

// The sun's record follows the others; the place stays out of the file.
TEST_F(SettingsFileTest, SunSlotsAreOneRecordAfterTheOthers) {
    // SunBaseRise is written as 1 and SunBaseSet as 2, one value per change slot in slot order.
    // The latitude and longitude set here do not appear in the file.
    model().wall = VariantsWall();
    model().wall.WC[2].WCSun = SunBaseRise;
    model().wall.WC[4].WCSun = SunBaseSet;
    model().app.SunLat = "35.65";
    model().app.SunLon = "139.74";
    ASSERT_EQ(WriteSettingsFile(path("sun.zeb")), 1);
    const std::string golden = ReadBytes(DataFile("zeb-variants.zeb"));
    EXPECT_EQ(ReadBytes(path("sun.zeb")), golden + "\"WCSun\",0,0,1,0,2,0\r\n");

    ClearWallSettings(model().wall);
    ASSERT_EQ(ReadSettingsFile(path("sun.zeb")), 1);
    WallSettings expected = VariantsWall();
    expected.WC[2].WCSun = SunBaseRise;
    expected.WC[4].WCSun = SunBaseSet;
    ExpectStoredFieldsEqual(model().wall, expected);

    // A file without the record puts every slot back on the clock.
    ASSERT_EQ(ReadSettingsFile(DataFile("zeb-variants.zeb")), 1);
    ExpectStoredFieldsEqual(model().wall, VariantsWall());

    // A value this build does not know follows the clock; a short record is broken.
    const std::string sample = ReadBytes(DataFile("zeb-sample.zeb"));
    // The values 7 and -1 are unknown and read as 0, the clock; 2 and 1 are kept. This gives the
    // expected values below.
    WriteBytes(path("later.zeb"), sample + "\"WCSun\",2,7,-1,1,0,0\r\n");
    ASSERT_EQ(ReadSettingsFile(path("later.zeb")), 1);
    const uint8_t read[] = {2, 0, 0, 1, 0, 0};
    for (int n = 0; n < ChangeSlotCount; ++n)
        EXPECT_EQ(model().wall.WC[n].WCSun, read[n]) << n;
    // A record with too few values, or one with a value that is not a number, fails the whole
    // load.
    for (const char* record : {"\"WCSun\",0,1", "\"WCSun\",0,1,2,0,0,x", "\"WCSun\""}) {
        SCOPED_TRACE(record);
        WriteBytes(path("broken.zeb"), sample + record + "\r\n");
        expectLoadFails(path("broken.zeb"));
    }
}

// The last three characters become "bak", whatever their case or script. For example, "空.設定ね" ends
// in three multibyte characters and becomes "空.bak", so the count is in characters, not bytes.
TEST(SettingsFileBackupName, ReplacesTheLastThreeCharacters) {
    EXPECT_EQ(BackupPathFor("/home/u/sky.zeb"), "/home/u/sky.bak");
    EXPECT_EQ(BackupPathFor("/home/u/SKY.ZEB"), "/home/u/SKY.bak");
    EXPECT_EQ(BackupPathFor("/home/u/空.設定ね"), "/home/u/空.bak");
    EXPECT_EQ(BackupPathFor("/home/u/a.txt.zeb"), "/home/u/a.txt.bak");
}

} // namespace
} // namespace zeb
