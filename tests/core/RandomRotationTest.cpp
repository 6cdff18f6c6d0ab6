/*
 * Tests random wallpaper rotation and the helpers it draws on. RandomRotation reads its settings
 * from a Model. On each step, frame() gives the countdown text and advance() counts a second or,
 * once the interval is reached, picks an index through an injected pick function and passes a
 * Wallpaper to an injected apply callback. The folder source is filled by ScanPictureFolder, whose
 * ordering and limit are tested directly. PickIndexFromTimeOfDay and the per-monitor picks run
 * under a manual clock and a fixed screen, put in place by ScopedHost for the length of a test.
 */
#include "engine/RandomRotation.h"

#include "engine/FolderScan.h"
#include "fakes/Fakes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace zeb;
namespace fs = std::filesystem;

namespace {

// The parts of each applied Wallpaper that the tests check, recorded in call order.
struct Call {
    std::string path;
    uint8_t position = 0;
    uint8_t stretch = 0;
    uint8_t tempCopy = 0;
};

// A private folder of one-byte files; only the names matter to the scan.
class ScanFolder : public test::TempFolder {
  public:
    void touch(const std::string& name) const { std::ofstream(path() + name).put('x'); }
};

class Rotation : public ::testing::Test {
  protected:
    // Cleared first so every test starts from the same wall settings, then given a 60-second
    // interval.
    Rotation() {
        ClearWallSettings(m.wall);
        m.wall.WR.WRInterval = 60;
    }
    // Steps as timWRChange does: what the box shows, then count or change.
    RotationFrame step() {
        RotationFrame f = rotation.frame();
        rotation.advance();
        return f;
    }

    Model m;
    std::vector<Call> calls;
    std::vector<int> counts; // the counts the pick was asked about
    int nextPick = 0;
    // Apply records each Wallpaper it receives. Pick records the count it was asked about and
    // returns nextPick capped at count - 1, so a large nextPick always means the last picture.
    RandomRotation rotation{
        m,
        [this](const Wallpaper& w) {
            calls.push_back({w.file, w.position, w.options.Stretch, w.options.TempCopy});
        },
        [this](int count) {
            counts.push_back(count);
            return std::min(nextPick, count - 1);
        }};
};

} // namespace

// With interval 60, frames 0 to 59 count down from "あと６０秒" to "あと１秒". Frame 60 shows "切り替え！" and
// its advance applies a picture. elapsed then restarts at 0, so changes come every 61 frames: 60,
// 121 and 182.
TEST_F(Rotation, CountsDownAndChangesEveryIntervalPlusOneSeconds) {
    m.wall.WR.WRMode = RandomSourceList;
    m.wall.WR.list.WRRgFileNum = 1;
    m.wall.WR.list.WRRgFileName = {"/pictures/only.jpg"};
    m.wall.WR.list.options.Stretch = 1;
    m.wall.WR.WRPos = {0, 1};

    std::vector<RotationFrame> frames;
    std::vector<size_t> changesAt;
    for (int t = 0; t < 200; ++t) {
        frames.push_back(rotation.frame());
        if (rotation.advance())
            changesAt.push_back(frames.size() - 1);
    }
    EXPECT_EQ(changesAt, (std::vector<size_t>{60, 121, 182}));

    EXPECT_EQ(frames[0].text, "あと６０秒");
    EXPECT_EQ(frames[0].elapsed, 0);
    EXPECT_EQ(frames[1].text, "あと５９秒");
    EXPECT_EQ(frames[59].text, "あと１秒");
    EXPECT_EQ(frames[60].text, "切り替え！");
    EXPECT_EQ(frames[60].elapsed, 60);
    EXPECT_EQ(frames[60].interval, 60);
    // Only the change frame reached by counting down asks to settle first; compare the next test.
    EXPECT_TRUE(frames[60].settleBeforeChange);
    EXPECT_FALSE(frames[59].settleBeforeChange);
    EXPECT_EQ(frames[61].text, "あと６０秒");
    EXPECT_EQ(frames[61].elapsed, 0);

    // A list of one gives that picture every time, with the list's own flags.
    ASSERT_EQ(calls.size(), 3u);
    // WRPos {0, 1} gives position 1 in list mode, while the folder test's {1, 0} also gives 1, so
    // the list's position is the second entry.
    for (const Call& c : calls) {
        EXPECT_EQ(c.path, "/pictures/only.jpg");
        EXPECT_EQ(c.position, 1);
        EXPECT_EQ(c.stretch, 1);
    }
}

// After 300 of 600 seconds, shortening the interval to 60 leaves elapsed past it. The very next
// frame shows the change, without settleBeforeChange, and the advance applies it and resets
// elapsed.
TEST_F(Rotation, ShorteningTheIntervalBelowTheCountChangesAtTheNextTick) {
    m.wall.WR.WRInterval = 600;
    for (int t = 0; t < 300; ++t)
        step();
    m.wall.WR.WRInterval = 60;
    RotationFrame f = rotation.frame();
    EXPECT_EQ(f.text, "切り替え！");
    EXPECT_FALSE(f.settleBeforeChange);
    EXPECT_EQ(f.elapsed, 300);
    EXPECT_TRUE(rotation.advance());
    EXPECT_EQ(rotation.elapsed(), 0);
}

// With interval 1, the second step's advance is the change. Each change rescans the folder, so
// after "second.JPG" appears the count becomes 2. The pick is asked about 1 and then 2, and
// nextPick 1000 is capped to the newest picture.
TEST_F(Rotation, FolderChangeRescansSoANewPictureCanBePicked) {
    ScanFolder folder;
    folder.touch("first.bmp");
    m.wall.WR.WRFolderName = folder.path();
    m.wall.WR.WRInterval = 1;
    m.wall.WR.WRPos = {1, 0};
    nextPick = 1000; // always the last picture

    step();
    step();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, folder.path() + "first.bmp");
    EXPECT_EQ(calls[0].position, 1);

    // The upper-case extension still counts as a picture.
    folder.touch("second.JPG");
    step();
    step();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].path, folder.path() + "second.JPG");
    EXPECT_EQ(m.wall.WR.WRFileNum, 2);
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
}

// With interval 2, the third advance is when a change falls due. In every case nothing is applied,
// elapsed returns to 0, and in the folder cases a stale WRFileNum drops to 0.
TEST_F(Rotation, NothingToPickAppliesNothingAndRestartsTheCountdown) {
    ScanFolder empty;
    struct Case {
        const char* name;
        uint8_t mode;
        std::string folder;
        int16_t staleCount; // a count as loaded from the settings, with no list behind it
    };
    const Case cases[] = {
        {"empty folder", RandomSourceFolder, empty.path(), 3},
        {"vanished folder", RandomSourceFolder, empty.path() + "gone/", 3},
        {"no folder, stale count", RandomSourceFolder, "", 4},
        {"empty list", RandomSourceList, "", 0},
        {"list count beyond its names", RandomSourceList, "", 5},
    };
    m.wall.WR.WRInterval = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.wall.WR.WRMode = c.mode;
        m.wall.WR.WRFolderName = c.folder;
        m.wall.WR.WRFileNum = c.mode == RandomSourceFolder ? c.staleCount : 0;
        m.wall.WR.WRFileList.clear();
        m.wall.WR.list.WRRgFileNum = c.mode == RandomSourceList ? c.staleCount : 0;
        // One stored name, so only the count decides: 0 means empty and 5 is more names than
        // exist.
        m.wall.WR.list.WRRgFileName.assign(1, "/pictures/a.bmp");
        for (int t = 0; t < 3; ++t)
            step();
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(rotation.elapsed(), 0);
        if (!c.folder.empty()) {
            EXPECT_EQ(m.wall.WR.WRFileNum, 0);
        }
    }
}

// Pictures are grouped by extension, without regard to case, in a fixed order, with .bmp, .ico and
// .jpg first. Within each group the directory's own order is kept. Entries left out: hidden files,
// "bmp" with no extension, ".bmp.txt", ".jpegx", ".tiff", the "sub.bmp" folder and its contents,
// and the dangling link. The link to a.bmp counts.
TEST(FolderScan, ListsTheOldThreeKindsFirstThenTodaysInDirectoryOrder) {
    ScanFolder folder;
    for (const char* name :
         {"b.JPG",       "a.bmp",  "C.Bmp", "d.ico",     "e.jpg",  "notes.txt", "f.jpeg", "g.gif",
          ".hidden.bmp", "h.ICO",  "bmp",   "x.bmp.txt", "i.WEBP", "j.png",     "k.JPE",  "l.avif",
          "m.HEIC",      "n.heif", "o.jxl", "p.jpegx",   "q.tiff", "r.PNG"})
        folder.touch(name);
    fs::create_directory(folder.path() + "sub.bmp");
    std::ofstream(folder.path() + "sub.bmp/inner.bmp").put('x');
    fs::create_symlink(folder.path() + "a.bmp", folder.path() + "link.jpg");
    fs::create_symlink(folder.path() + "missing.bmp", folder.path() + "dangling.bmp");

    // The expected order within each group is the file system's own listing order.
    static const std::set<std::string> valid{
        "a.bmp",  "C.Bmp", "d.ico", "h.ICO",  "b.JPG",  "e.jpg",  "link.jpg", "f.jpeg", "g.gif",
        "i.WEBP", "j.png", "k.JPE", "l.avif", "m.HEIC", "n.heif", "o.jxl",    "r.PNG"};
    std::map<std::string, std::vector<std::string>> groups;
    // The expected order is built from the same directory listing, so the test does not fix the
    // file system's order.
    for (const auto& e : fs::directory_iterator(folder.path())) {
        std::string name = e.path().filename().string();
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (valid.count(name))
            groups[ext].push_back(folder.path() + name);
    }
    std::vector<std::string> expected;
    for (const char* ext : {".bmp", ".ico", ".jpg", ".png", ".jpeg", ".jpe", ".gif", ".webp",
                            ".avif", ".heic", ".heif", ".jxl"})
        expected.insert(expected.end(), groups[ext].begin(), groups[ext].end());
    ASSERT_EQ(expected.size(), 17u);

    // Stale entries from an earlier, larger scan must not survive.
    std::vector<std::string> list(30, "stale");
    EXPECT_EQ(ScanPictureFolder(folder.path(), list), 17);
    EXPECT_EQ(list, expected);
    EXPECT_EQ(CountPictures(folder.path()), 17);

    // Without the trailing slash the paths are still whole.
    std::string bare = folder.path();
    bare.pop_back();
    EXPECT_EQ(ScanPictureFolder(bare, list), 17);
    EXPECT_EQ(list, expected);
}

TEST(FolderScan, StopsAtTheLargestSixteenBitCount) {
    ScanFolder folder;
    // 20 JPEG files and MaxFolderPictures + 20 bitmaps. Since bitmaps come first and alone exceed
    // the limit, no JPEG file makes the list.
    const int files = MaxFolderPictures + 40;
    for (int i = 0; i < files; ++i)
        std::ofstream(folder.path() + std::to_string(i) + (i < 20 ? ".jpg" : ".bmp"));
    std::vector<std::string> list;
    EXPECT_EQ(ScanPictureFolder(folder.path(), list), MaxFolderPictures);
    EXPECT_EQ(list.size(), static_cast<size_t>(MaxFolderPictures));
    EXPECT_EQ(CountPictures(folder.path()), MaxFolderPictures);
    // The cut falls on the last group: every bitmap is kept, the JPEG files go first.
    EXPECT_EQ(std::count_if(list.begin(), list.end(),
                            [](const std::string& p) { return p.ends_with(".jpg"); }),
              0);
}

// The clock moves 61 seconds per pick, with the milliseconds varied. For counts 2 and 7, every
// index must appear, each within 20% of an even share (857 ± 171 for 7). For 30000, picks must
// reach both the lowest and the highest hundredth of the range.
TEST(RandomPick, EveryIndexIsEquallyLikelyAcrossTheDay) {
    test::ManualClock clock;
    ScopedHost scoped({.clock = &clock});

    clock.set(1998, 11, 16, 0, 0, 3);
    for (int count : {2, 7, 30000}) {
        SCOPED_TRACE(count);
        const int picks = 6000;
        std::map<int, int> seen;
        for (int i = 0; i < picks; ++i) {
            clock.advanceSeconds(61); // a change every WRInterval + 1 seconds
            clock.time.millisecond = (i * 37) % 1000;
            const int k = PickIndexFromTimeOfDay(count);
            ASSERT_GE(k, 0);
            ASSERT_LT(k, count);
            ++seen[k];
        }
        if (count <= 7) {
            EXPECT_EQ(static_cast<int>(seen.size()), count);
            for (const auto& [k, n] : seen)
                EXPECT_NEAR(n, picks / count, picks / count / 5) << "index " << k;
        } else {
            // Spread over the whole range, the top included.
            EXPECT_LT(seen.begin()->first, count / 100);
            EXPECT_GT(seen.rbegin()->first, count - count / 100);
        }
    }
    // A count of 1 leaves only index 0.
    EXPECT_EQ(PickIndexFromTimeOfDay(1), 0);
}

// With a pick per monitor, every monitor up to the fourth gets its own picture,
// all different while the folder has enough, monitor 1 keeping the ordinary
// pick; with fewer pictures than monitors, some repeat. Off, or on one monitor,
// nothing but the ordinary pick travels.
TEST_F(Rotation, APickPerMonitorGivesEachMonitorADifferentPicture) {
    test::ManualClock clock;
    test::FixedScreen screen;
    ScopedHost scoped({.clock = &clock, .screen = &screen});
    clock.set(2026, 12, 14, 18, 30, 7);
    std::vector<Wallpaper> applied;
    // Pick always returns 2, so the ordinary pick is always "c.bmp".
    RandomRotation each{m, [&](const Wallpaper& w) { applied.push_back(w); },
                        [](int) { return 2; }};
    // Interval 0 makes every advance a change, so each call yields one new Wallpaper.
    const auto change = [&] {
        m.wall.WR.WRInterval = 0;
        each.advance();
        return applied.back();
    };
    m.wall.WR.WRMode = RandomSourceList;
    m.wall.WR.list.WRRgFileName = {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp", "f.bmp"};
    m.wall.WR.list.WRRgFileNum = 6;
    screen.layout.resize(5);

    EXPECT_EQ(change().mon, MonFiles{}) << "off";
    m.wall.WR.WRMonSel = 1;
    // The clock moves between rounds so the monitor picks vary. Each time, the ordinary file plus
    // every mon entry must make exactly four distinct strings.
    for (int round = 0; round < 20; ++round) {
        clock.advanceSeconds(61);
        const Wallpaper w = change();
        EXPECT_EQ(w.file, "c.bmp");
        std::set<std::string> shown = {w.file};
        for (const std::string& f : w.mon)
            shown.insert(f);
        EXPECT_EQ(shown.size(), 4u) << "four monitors, four pictures";
    }
    m.wall.WR.list.WRRgFileNum = 3;
    // With only 3 names in the list, every monitor entry is still filled, with some pictures
    // repeating.
    const Wallpaper few = change();
    EXPECT_TRUE(std::all_of(few.mon.begin(), few.mon.end(),
                            [](const std::string& f) { return !f.empty(); }));
    screen.layout.resize(1);
    EXPECT_EQ(change().mon, MonFiles{}) << "one monitor";
}
