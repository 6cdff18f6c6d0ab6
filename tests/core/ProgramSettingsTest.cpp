/*
 * Tests how the program settings move between the shared model() and the INI file at
 * ProgramSettingsPath(), comparing results byte for byte with the zeb-defaults.ini and
 * zeb-sjis.ini data files. The fixture zeroes the model before and after each test, so
 * LoadProgramSettings sees only what writeIni put there and SaveProgramSettings writes only what
 * the test set. The tests cover: first-run defaults matching ApplyDefaults; a hand-edited
 * Shift-JIS file saved back unchanged; window-position and list-count rules; clamping of
 * out-of-range values; optional per-monitor, dark, sun and lock keys written only once set and
 * kept once present; and the 254-byte read cut.
 */
#include "core/ProgramSettings.h"

#include "core/Model.h"
#include "fakes/Fakes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace zeb {
namespace {

using test::DataFile;
using test::ReadBytes;
using test::Replaced;
using test::TempHome;
using test::WriteBytes;

// Each test starts like a fresh process: a zeroed model and its own config folder.
class ProgramSettings : public ::testing::Test {
  protected:
    // model() is one shared Model, so without this reset a test would start from the previous
    // test's values.
    void SetUp() override { model() = Model{}; }
    void TearDown() override { model() = Model{}; }
    void writeIni(const std::string& bytes) { WriteBytes(ProgramSettingsPath(), bytes); }
    std::string iniBytes() { return ReadBytes(ProgramSettingsPath()); }
    TempHome home;
};

// With no file present, loading fills the defaults, for example hour 20 in slot 5 and a 600-second
// interval. Both halves bring CarryNum to 1 before saving, so the same file is expected either
// way.
TEST_F(ProgramSettings, FirstRunWritesEveryKeyWithItsDefault) {
    LoadProgramSettings();
    const Model& m = model();
    EXPECT_EQ(m.wall.WC[5].WCHour, 20);
    EXPECT_EQ(m.wall.WR.WRInterval, 600);
    EXPECT_EQ(m.app.StartWndStyle, 1);
    model().app.CarryNum += 1;
    SaveProgramSettings();
    EXPECT_EQ(iniBytes(), ReadBytes(DataFile("zeb-defaults.ini")));

    // The model's own defaults agree with the file's.
    model() = Model{};
    ApplyDefaults(model());
    model().app.CarryNum = 1;
    // With the first file removed, save builds the file from scratch, so this half checks
    // ApplyDefaults alone rather than keys kept from the first save.
    std::filesystem::remove(ProgramSettingsPath());
    SaveProgramSettings();
    EXPECT_EQ(iniBytes(), ReadBytes(DataFile("zeb-defaults.ini")));
}

// Clear all and a first run share their defaults: a wall cleared from a file
// full of choices writes what a first run writes, its title kept.
TEST_F(ProgramSettings, ClearAllPutsTheWallBackToWhatAFirstRunWrites) {
    // Loading zeb-sjis.ini first makes the wall full of non-default choices, so only
    // ClearWallSettings can bring it back to the defaults file.
    writeIni(ReadBytes(DataFile("zeb-sjis.ini")));
    LoadProgramSettings();
    model().wall.SaveTitle = "夏の空";
    ClearWallSettings(model().wall);
    EXPECT_EQ(model().wall.SaveTitle, "夏の空");
    Model first;
    ApplyDefaults(first);
    // The other sections are replaced by first-run values, so any difference from the defaults
    // file can come only from the cleared wall.
    model().app = first.app;
    model().wnd = first.wnd;
    model().se = first.se;
    model().app.CarryNum = 1;
    std::filesystem::remove(ProgramSettingsPath());
    SaveProgramSettings();
    EXPECT_EQ(iniBytes(), ReadBytes(DataFile("zeb-defaults.ini")));
}

TEST_F(ProgramSettings, HandEditedShiftJisFileLoadsAndSurvivesARunUnchanged) {
    const std::string original = ReadBytes(DataFile("zeb-sjis.ini"));
    writeIni(original);
    LoadProgramSettings();
    const Model& m = model();
    EXPECT_EQ(m.app.CarryNum, 41);
    EXPECT_EQ(m.app.PEditerPath, "/usr/bin/お絵かき");
    EXPECT_EQ(m.app.PEditerConect, 0);
    EXPECT_EQ(m.wnd.WndPlace, 1);
    EXPECT_EQ(m.wnd.Left, 1440);
    // top is read here because WndPlace is 1 in this file; see the next test.
    EXPECT_EQ(m.wnd.top, -2880);
    EXPECT_EQ(m.se.SeFileName[ExitNoon], "/home/花子/音/おやすみ.wav");
    EXPECT_EQ(m.se.SeFileName[SoundError], "/home/花子/音/エラー.wav");
    EXPECT_EQ(m.wall.WMode, WallModeRandom);
    EXPECT_EQ(m.wall.WC[0].WCFileName, "/home/花子/壁紙/桜.jpg");
    EXPECT_EQ(m.wall.WC[0].WCMin, 30);
    EXPECT_EQ(m.wall.WC[1].WCFileName, "/home/花子/壁紙/ﾊﾟﾉﾗﾏ.bmp"); // key written in lower case
    EXPECT_EQ(m.wall.WC[5].WCDay, 6);
    EXPECT_EQ(m.wall.WR.WRInterval, 1800);
    EXPECT_EQ(m.wall.WR.WRFolderName, "/home/花子/壁紙/");
    EXPECT_EQ(m.wall.WR.WRFileNum, 12);
    EXPECT_EQ(m.wall.WR.list.WRRgFileNum, 2);
    EXPECT_EQ(m.wall.WR.list.WRRgFileName,
              (std::vector<std::string>{"/home/花子/壁紙/海.bmp", "/home/花子/壁紙/山.ico"}));
    // The list's flags are its own, not the folder's.
    EXPECT_EQ(m.wall.WR.options.Stretch, 1);
    EXPECT_EQ(m.wall.WR.list.options.Stretch, 0);
    EXPECT_EQ(m.wall.WR.options.Save, 0);
    EXPECT_EQ(m.wall.WR.list.options.Save, 1);
    EXPECT_EQ(m.wall.WR.options.TempCopy, 1);
    EXPECT_EQ(m.wall.WR.list.options.TempCopy, 0);
    EXPECT_EQ(m.wall.WM[0].WMFileName, "/home/花子/壁紙/猫.jpg");

    // Saving right after loading must reproduce every byte: each key is rewritten with its loaded
    // value, in place, with its spelling and order kept.
    SaveProgramSettings();
    EXPECT_EQ(iniBytes(), original);
}

// With WndPlace=0, Left and top in the file are ignored on load and stay 0. Save writes the
// current values anyway, even -48000.
TEST_F(ProgramSettings, WindowPositionIsReadOnlyWhenPlacedButAlwaysWritten) {
    writeIni("[Window]\r\nWndPlace=0\r\nLeft=300\r\ntop=450\r\n");
    LoadProgramSettings();
    EXPECT_EQ(model().wnd.Left, 0);
    EXPECT_EQ(model().wnd.top, 0);

    model().wnd.Left = 1200;
    model().wnd.top = -48000; // a minimised window
    SaveProgramSettings();
    // [Window] comes first in the saved file, so its lines open it.
    EXPECT_TRUE(iniBytes().starts_with("[Window]\r\nWndPlace=0\r\nLeft=1200\r\ntop=-48000\r\n"));

    model() = Model{};
    writeIni("[Window]\r\nWndPlace=1\r\nLeft=300\r\ntop=-450\r\n");
    LoadProgramSettings();
    EXPECT_EQ(model().wnd.Left, 300);
    EXPECT_EQ(model().wnd.top, -450);
}

// Only names below WRRgFileNum are loaded, here 3 of 6. Save rewrites names 0 to 2 and leaves 3 to
// 5 and WRRgStretch as they stood in the file.
TEST_F(ProgramSettings, ListReadsOnlyBelowItsCountAndLeavesStaleNamesInPlace) {
    writeIni("[Wall_Rg]\r\nWRRgFileNum=3\r\nWRRgFileName0=/a.bmp\r\nWRRgFileName1=/b.bmp\r\n"
             "WRRgFileName2=/c.bmp\r\nWRRgFileName3=/d.bmp\r\nWRRgFileName4=/e.bmp\r\n"
             "WRRgFileName5=/f.bmp\r\nWRRgStretch=1\r\n");
    LoadProgramSettings();
    RandomList& list = model().wall.WR.list;
    EXPECT_EQ(list.WRRgFileNum, 3);
    EXPECT_EQ(list.WRRgFileName, (std::vector<std::string>{"/a.bmp", "/b.bmp", "/c.bmp"}));

    list.WRRgFileName = {"/x.bmp", "/y.bmp", "/z.bmp"};
    SaveProgramSettings();
    EXPECT_NE(iniBytes().find("[Wall_Rg]\r\nWRRgFileNum=3\r\nWRRgFileName0=/x.bmp\r\n"
                              "WRRgFileName1=/y.bmp\r\nWRRgFileName2=/z.bmp\r\n"
                              "WRRgFileName3=/d.bmp\r\nWRRgFileName4=/e.bmp\r\n"
                              "WRRgFileName5=/f.bmp\r\nWRRgStretch=1\r\n"),
              std::string::npos);

    // A count of 0 keeps whatever the storage held; the count alone says "empty".
    writeIni("[Wall_Rg]\r\nWRRgFileNum=0\r\nWRRgFileName0=/a.bmp\r\n");
    // Set before loading: had the load cleared or replaced the list, "kept" would be gone.
    list.WRRgFileName = {"kept"};
    LoadProgramSettings();
    EXPECT_EQ(list.WRRgFileNum, 0);
    EXPECT_EQ(list.WRRgFileName, std::vector<std::string>{"kept"});
}

// Each case loads a one-line file into a fresh model. Hours are clamped to 23, minutes to at least
// 0, days to at most 7, WCPos and StartWndStyle to 255, and the flags to 0 or 1. CarryNum stops at
// 2147483646, and WRInterval is held to 60..7200. Non-numbers take the key's default: 8 for slot
// 2's hour, 600 for the interval. "2x" reads as 2, and a list count of 40000 yields 32767 names.
TEST_F(ProgramSettings, OutOfRangeValuesAreClampedAndNonNumbersTakeTheDefault) {
    struct Case {
        const char* section;
        const char* line;
        std::function<long long(const Model&)> field;
        long long expected;
    };
    const Case cases[] = {
        {"Wall", "WMode=3", [](const Model& m) { return m.wall.WMode; }, 2},
        {"Wall_C", "WCHour0=300", [](const Model& m) { return m.wall.WC[0].WCHour; }, 23},
        {"Wall_C", "WCMin0=-5", [](const Model& m) { return m.wall.WC[0].WCMin; }, 0},
        {"Wall_C", "WCDay0=9", [](const Model& m) { return m.wall.WC[0].WCDay; }, 7},
        {"Wall_C", "WCHour2=abc", [](const Model& m) { return m.wall.WC[2].WCHour; }, 8},
        {"Wall_C", "WCPos0=256", [](const Model& m) { return m.wall.WC[0].WCPos; }, 255},
        {"App", "StartWndStyle=999", [](const Model& m) { return m.app.StartWndStyle; }, 255},
        {"App", "TitleShow=2", [](const Model& m) { return m.app.TitleShow; }, 1},
        {"App", "TitleShow=-1", [](const Model& m) { return m.app.TitleShow; }, 0},
        {"App", "CarryNum=2147483647", [](const Model& m) { return m.app.CarryNum; }, 2147483646},
        {"App", "CarryNum=-5", [](const Model& m) { return m.app.CarryNum; }, 0},
        {"Wall_R", "WRMode=2", [](const Model& m) { return m.wall.WR.WRMode; }, 1},
        {"Wall_R", "WRInterval=30", [](const Model& m) { return m.wall.WR.WRInterval; }, 60},
        {"Wall_R", "WRInterval=99999", [](const Model& m) { return m.wall.WR.WRInterval; }, 7200},
        {"Wall_R", "WRInterval=ten", [](const Model& m) { return m.wall.WR.WRInterval; }, 600},
        {"Wall_R", "WRFileNum=-3", [](const Model& m) { return m.wall.WR.WRFileNum; }, 0},
        {"Wall_Rg", "WRRgFileNum=abc", [](const Model& m) { return m.wall.WR.list.WRRgFileNum; },
         0},
        {"Wall_Rg", "WRRgFileNum=-2", [](const Model& m) { return m.wall.WR.list.WRRgFileNum; }, 0},
        {"Wall_Rg", "WRRgFileNum=2x", [](const Model& m) { return m.wall.WR.list.WRRgFileNum; }, 2},
        {"Wall_Rg", "WRRgFileNum=40000",
         [](const Model& m) { return m.wall.WR.list.WRRgFileName.size(); }, 32767},
        {"Wall_R", "WRMonSel=7", [](const Model& m) { return m.wall.WR.WRMonSel; }, 1},
        {"App", "LockSet=2", [](const Model& m) { return m.app.LockSet; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Reset per case so one case's value cannot satisfy the next.
        model() = Model{};
        writeIni(std::string("[") + c.section + "]\r\n" + c.line + "\r\n");
        LoadProgramSettings();
        EXPECT_EQ(c.field(model()), c.expected);
    }

    model() = Model{};
    // WndPlace=1 makes the position readable, and values past 32 bits saturate at INT32_MAX and
    // INT32_MIN rather than wrapping.
    writeIni("[Window]\r\nWndPlace=1\r\nLeft=99999999999\r\ntop=-99999999999\r\n");
    LoadProgramSettings();
    EXPECT_EQ(model().wnd.Left, INT32_MAX);
    EXPECT_EQ(model().wnd.top, INT32_MIN);
}

// Puts `added` directly after `line` by having Replaced swap `line` for `line + added`.
std::string InsertedAfter(const std::string& text, const std::string& line,
                          const std::string& added) {
    return Replaced(text, line, line + added);
}

// The per-monitor pictures, dark pictures, WRMonSel and LockSet are each written only when set,
// each after its slot's or section's last ordinary key. The expected file is therefore the
// defaults file with those lines inserted. A reload into a zeroed model must give back the same
// values.
TEST_F(ProgramSettings, SetVariantsFollowTheirSectionsKeysAndReadBack) {
    ApplyDefaults(model());
    model().app.CarryNum = 1;
    WallSettings& w = model().wall;
    MonFileOf(w.WC[0].WCMonFile, 2) = "/home/花子/壁紙/右.jpg";
    // The comma and space are written as they are, with no quoting, and read back whole.
    DarkFileOf(w.WC[0].WCDarkFile, 1) = "/pics/night, 1.png";
    DarkFileOf(w.WC[5].WCDarkFile, 4) = "/pics/d54.png";
    MonFileOf(w.WM[1].WMMonFile, 4) = "/pics/m14.png";
    DarkFileOf(w.WM[0].WMDarkFile, 1) = "/pics/md01.png";
    w.WR.WRMonSel = 1;
    model().app.LockSet = 1;
    // Copied before saving so the reload can be compared with exactly what was written.
    const WallSettings saved = w;
    SaveProgramSettings();

    std::string expected = ReadBytes(DataFile("zeb-defaults.ini"));
    // Slot by slot, the other monitors' pictures before the dark ones.
    expected = InsertedAfter(expected, "WCTempCopy5=0\r\n",
                             "WCMonFile0_2=/home/\x89\xd4\x8e\x71/\x95\xc7\x8e\x86/"
                             "\x89\x45.jpg\r\n"
                             "WCDarkFile0_1=/pics/night, 1.png\r\nWCDarkFile5_4=/pics/d54.png\r\n");
    expected = InsertedAfter(expected, "WRTempCopy=0\r\n", "WRMonSel=1\r\n");
    expected = InsertedAfter(expected, "WndFrontView=1\r\n", "LockSet=1\r\n");
    // Slot order comes before kind here: slot 0's dark picture precedes slot 1's monitor picture.
    expected = InsertedAfter(expected, "WMTempCopy1=0\r\n",
                             "WMDarkFile0_1=/pics/md01.png\r\nWMMonFile1_4=/pics/m14.png\r\n");
    EXPECT_EQ(iniBytes(), expected);

    model() = Model{};
    LoadProgramSettings();
    for (int n = 0; n < ChangeSlotCount; ++n) {
        EXPECT_EQ(model().wall.WC[n].WCMonFile, saved.WC[n].WCMonFile) << n;
        EXPECT_EQ(model().wall.WC[n].WCDarkFile, saved.WC[n].WCDarkFile) << n;
    }
    for (int n = 0; n < ManualSlotCount; ++n) {
        EXPECT_EQ(model().wall.WM[n].WMMonFile, saved.WM[n].WMMonFile) << n;
        EXPECT_EQ(model().wall.WM[n].WMDarkFile, saved.WM[n].WMDarkFile) << n;
    }
    EXPECT_EQ(model().wall.WR.WRMonSel, 1);
    EXPECT_EQ(model().app.LockSet, 1);
}

// A variant's key stays once it is in the file, at its place, even when the value
// goes back to its default; unset variants add nothing (FirstRunWritesEveryKey...).
TEST_F(ProgramSettings, VariantKeysAlreadyInTheFileAreKeptAndUpdated) {
    // Variant keys already holding default or empty values, and one spelled in lower case, must
    // survive a load and save unchanged.
    std::string original = ReadBytes(DataFile("zeb-sjis.ini"));
    original = InsertedAfter(original, "WRSubChk=1\r\n", "WRMonSel=0\r\n");
    original = InsertedAfter(original, "WndFrontView=0\r\n", "LockSet=0\r\n");
    original = InsertedAfter(original, "WCTempCopy2=0\r\n", "WCDarkFile2_3=\r\n");
    original = InsertedAfter(original, "WMTempCopy1=0\r\n", "wmmonfile1_4=/pics/old.png\r\n");
    writeIni(original);
    LoadProgramSettings();
    // The lower-case key is still found when loading.
    EXPECT_EQ(MonFileOf(model().wall.WM[1].WMMonFile, 4), "/pics/old.png");
    SaveProgramSettings();
    EXPECT_EQ(iniBytes(), original);

    model().wall.WR.WRMonSel = 1;
    model().app.LockSet = 1;
    DarkFileOf(model().wall.WC[2].WCDarkFile, 3) = "/pics/d23.png";
    MonFileOf(model().wall.WM[1].WMMonFile, 4).clear();
    // Changed values are written in place. Clearing a value writes "wmmonfile1_4=" with its
    // spelling kept instead of dropping the line.
    SaveProgramSettings();
    std::string updated = Replaced(original, "WRMonSel=0\r\n", "WRMonSel=1\r\n");
    updated = Replaced(updated, "LockSet=0\r\n", "LockSet=1\r\n");
    updated = Replaced(updated, "WCDarkFile2_3=\r\n", "WCDarkFile2_3=/pics/d23.png\r\n");
    updated = Replaced(updated, "wmmonfile1_4=/pics/old.png\r\n", "wmmonfile1_4=\r\n");
    EXPECT_EQ(iniBytes(), updated);
}

// The sun's keys appear only once a slot follows the sun or a place is set; a value
// this build does not know makes the slot follow the clock, whatever its size.
TEST_F(ProgramSettings, SunKeysAreWrittenOnlyWhenSetAndStrayValuesFollowTheClock) {
    // SunBaseSet is written as 2 and SunBaseRise as 1, and SunLat and SunLon are written as given,
    // after WndFrontView. Slots left on the clock get no WCSun key.
    ApplyDefaults(model());
    model().app.CarryNum = 1;
    model().wall.WC[3].WCSun = SunBaseSet;
    model().wall.WC[5].WCSun = SunBaseRise;
    model().app.SunLat = "35.65";
    model().app.SunLon = "-139.74";
    SaveProgramSettings();
    std::string expected = ReadBytes(DataFile("zeb-defaults.ini"));
    expected = InsertedAfter(expected, "WndFrontView=1\r\n", "SunLat=35.65\r\nSunLon=-139.74\r\n");
    expected = InsertedAfter(expected, "WCTempCopy3=0\r\n", "WCSun3=2\r\n");
    expected = InsertedAfter(expected, "WCTempCopy5=0\r\n", "WCSun5=1\r\n");
    EXPECT_EQ(iniBytes(), expected);

    model() = Model{};
    LoadProgramSettings();
    EXPECT_EQ(model().wall.WC[3].WCSun, SunBaseSet);
    EXPECT_EQ(model().wall.WC[5].WCSun, SunBaseRise);
    EXPECT_EQ(model().wall.WC[0].WCSun, SunBaseClock);
    EXPECT_EQ(model().app.SunLat, "35.65");
    EXPECT_EQ(model().app.SunLon, "-139.74");

    // Back to the clock: the keys stay where they are, now 0.
    model().wall.WC[3].WCSun = SunBaseClock;
    SaveProgramSettings();
    EXPECT_EQ(iniBytes(), Replaced(expected, "WCSun3=2\r\n", "WCSun3=0\r\n"));

    // Only 2 is taken as given here; 3, -1, 255 and "x" all read as 0, the value written for the
    // clock.
    const std::pair<const char*, int> stray[] = {
        {"WCSun0=3", 0}, {"WCSun0=-1", 0}, {"WCSun0=255", 0}, {"WCSun0=x", 0}, {"WCSun0=2", 2}};
    for (const auto& [line, value] : stray) {
        SCOPED_TRACE(line);
        model() = Model{};
        writeIni(std::string("[Wall_C]\r\n") + line + "\r\n");
        LoadProgramSettings();
        EXPECT_EQ(model().wall.WC[0].WCSun, value);
    }
}

// A 300-byte path loads as its first 254 bytes: "/" and 253 "p".
TEST_F(ProgramSettings, LongPathIsReadBackCutTo254Bytes) {
    writeIni("[Wall_M]\r\nWMFileName1=/" + std::string(299, 'p') + "\r\n");
    LoadProgramSettings();
    EXPECT_EQ(model().wall.WM[1].WMFileName, "/" + std::string(253, 'p'));
}

} // namespace
} // namespace zeb
