/*
 * Tests pure functions of the model: the exit-sound band for an hour, the resets of the wallpaper
 * settings, sorting the change slots by time, and choosing a picture for each monitor with its
 * fallbacks. The picture tests pass a PictureExists callback, so the test, not the filesystem,
 * decides which files count as present.
 */
#include "core/Model.h"

#include <functional>
#include <gtest/gtest.h>

namespace zeb {
namespace {

TEST(Model, ExitSoundFollowsTheTimeBandOfTheHour) {
    struct Case {
        int hour;
        int minute; // the band goes by the hour alone
        SoundEvent expected;
    };
    // Expected bands: 5 to 9 morning, 10 to 19 noon, 20 to 4 night.
    const Case cases[] = {
        {9, 59, ExitMorning}, {10, 0, ExitNoon},   {19, 59, ExitNoon}, {20, 0, ExitNight},
        {4, 59, ExitNight},   {5, 0, ExitMorning}, {0, 0, ExitNight},  {23, 59, ExitNight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        EXPECT_EQ(ExitSoundFor(c.hour), c.expected);
    }
}

// Every picture variant of every slot set, and monitor selection on.
void SetEveryVariant(WallSettings& w) {
    for (int n = 0; n < ChangeSlotCount; ++n) {
        // fill sets every cell of the array to the same path.
        w.WC[n].WCMonFile.fill("/mon" + std::to_string(n) + ".jpg");
        w.WC[n].WCDarkFile.fill("/dark" + std::to_string(n) + ".jpg");
    }
    for (ManualSlot& s : w.WM) {
        s.WMMonFile.fill("/mon.jpg");
        s.WMDarkFile.fill("/dark.jpg");
    }
    w.WR.WRMonSel = 1;
}

TEST(Model, ClearAllAndTheDefaultsDropEveryVariant) {
    // Clearing the wall settings and applying all defaults must each empty every monitor and dark
    // cell and turn monitor selection off.
    const std::function<void(Model&)> resets[] = {
        [](Model& m) { ClearWallSettings(m.wall); },
        [](Model& m) { ApplyDefaults(m); },
    };
    for (const auto& reset : resets) {
        Model m;
        SetEveryVariant(m.wall);
        reset(m);
        for (const ChangeSlot& s : m.wall.WC) {
            EXPECT_EQ(s.WCMonFile, MonFiles{});
            EXPECT_EQ(s.WCDarkFile, DarkFiles{});
        }
        for (const ManualSlot& s : m.wall.WM) {
            EXPECT_EQ(s.WMMonFile, MonFiles{});
            EXPECT_EQ(s.WMDarkFile, DarkFiles{});
        }
        EXPECT_EQ(m.wall.WR.WRMonSel, 0);
    }
}

TEST(Model, SortingByTimeMovesEachSlotsPicturesWithIt) {
    std::array<ChangeSlot, ChangeSlotCount> slots{};
    const int hours[] = {20, 4, 8, 4, 16, 0};
    for (int n = 0; n < ChangeSlotCount; ++n) {
        slots[n].WCFileName = "/" + std::to_string(n) + ".jpg";
        slots[n].WCHour = uint8_t(hours[n]);
        // Sort keys: slot 5 at 0:30, slot 3 at 4:00, slot 1 at 4:30, slot 2 at 8:30, slot 4 at
        // 16:30 and slot 0 at 20:30, which gives the order checked below.
        slots[n].WCMin = uint8_t(n == 3 ? 0 : 30); // slot 3 comes before slot 1 at 4 o'clock
        // Each cell is tagged with its slot number, so the checks can see that it moved together
        // with its slot.
        MonFileOf(slots[n].WCMonFile, 3) = "/mon3-" + std::to_string(n) + ".jpg";
        DarkFileOf(slots[n].WCDarkFile, 1) = "/dark1-" + std::to_string(n) + ".jpg";
        DarkFileOf(slots[n].WCDarkFile, 4) = "/dark4-" + std::to_string(n) + ".jpg";
    }
    SortChangeSlotsByTime(slots);
    const int order[] = {5, 3, 1, 2, 4, 0};
    for (int i = 0; i < ChangeSlotCount; ++i) {
        const std::string n = std::to_string(order[i]);
        SCOPED_TRACE(i);
        EXPECT_EQ(slots[i].WCFileName, "/" + n + ".jpg");
        EXPECT_EQ(MonFileOf(slots[i].WCMonFile, 3), "/mon3-" + n + ".jpg");
        EXPECT_EQ(DarkFileOf(slots[i].WCDarkFile, 1), "/dark1-" + n + ".jpg");
        EXPECT_EQ(DarkFileOf(slots[i].WCDarkFile, 4), "/dark4-" + n + ".jpg");
    }
}

TEST(Model, MonitorPictureFallsBackCellByCell) {
    // Files whose name starts with "/gone" have vanished.
    const PictureExists exists = [](const std::string& path) { return !path.starts_with("/gone"); };

    ChangeSlot full;
    full.WCFileName = "/one.jpg";
    // The cases below read the three monitor cells as monitors 2 to 4 and the four dark cells as
    // monitors 1 to 4.
    full.WCMonFile = {"/m2.jpg", "/m3.jpg", "/gone-m4.jpg"};
    full.WCDarkFile = {"/d1.jpg", "", "/d3.jpg", ""};

    ManualSlot bare; // only the slot's own file, and that one vanished
    bare.WMFileName = "/gone-one.jpg";
    bare.WMMonFile = {"", "/m3.jpg", ""};
    bare.WMDarkFile = {"/gone-d1.jpg", "", "", "/gone-d4.jpg"};

    struct Case {
        const char* slot;
        int monitor;
        bool dark;
        const char* expected;
    };
    // Traced cases. For full, normal monitor 4 finds /gone-m4.jpg missing and falls back to
    // /one.jpg, and monitors 0, 5 and 7 have no cell. For full, dark monitor 2 has an empty dark
    // cell and gets its normal /m2.jpg, while dark monitor 4 has neither and gets /d1.jpg. For
    // bare, dark monitor 4 finds /gone-d4.jpg missing, no normal cell, and /gone-d1.jpg missing,
    // so monitor 1's normal file is used as it is.
    const Case cases[] = {
        // Normal: the monitor's own cell while its file is there, else monitor 1's.
        {"full", 1, false, "/one.jpg"},
        {"full", 2, false, "/m2.jpg"},
        {"full", 4, false, "/one.jpg"},
        {"full", 5, false, "/one.jpg"},
        {"full", 0, false, "/one.jpg"},
        {"bare", 2, false, "/gone-one.jpg"}, // monitor 1's own file goes as it is
        {"bare", 3, false, "/m3.jpg"},
        // Dark: its dark cell, its own normal cell, monitor 1's dark, monitor 1's normal.
        {"full", 1, true, "/d1.jpg"},
        {"full", 3, true, "/d3.jpg"},
        {"full", 2, true, "/m2.jpg"},
        {"full", 4, true, "/d1.jpg"},
        {"full", 7, true, "/d1.jpg"},
        {"bare", 3, true, "/m3.jpg"},
        {"bare", 4, true, "/gone-one.jpg"},
        {"bare", 1, true, "/gone-one.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " monitor " + std::to_string(c.monitor) +
                     (c.dark ? " dark" : " normal"));
        const SlotPictures pictures =
            std::string(c.slot) == "full" ? PicturesOf(full) : PicturesOf(bare);
        EXPECT_EQ(MonitorPicture(pictures, c.monitor, c.dark, exists), c.expected);
    }
}

} // namespace
} // namespace zeb
