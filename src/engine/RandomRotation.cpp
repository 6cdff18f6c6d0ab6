/*
 * Drives the random wallpaper mode. advance() counts seconds against WRInterval, and once the
 * count reaches it change() takes the picture list from a freshly scanned folder or from the
 * stored list, picks one index, optionally picks more for further monitors, and hands the
 * wallpaper to the apply function. frame() reports the countdown for display without changing any
 * state. Both the pick and the apply step can be replaced; by default they draw from a generator
 * seeded by the time of day and call ApplyWallpaper.
 */
#include "engine/RandomRotation.h"

#include "engine/FolderScan.h"
#include "engine/WallpaperApplier.h"
#include "platform/Services.h"

#include <algorithm>
#include <random>

namespace zeb {

int PickIndexFromTimeOfDay(int count) {
    if (count <= 1)
        return 0;
    LocalTime t = host().clock ? host().clock->now() : LocalTime{};
    // For a valid time the seed is the milliseconds since midnight, below 86,400,000, so it fits
    // in 32 bits.
    const uint32_t msOfDay =
        static_cast<uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond);
    // Seed sequences spread neighbouring seeds apart, so picks a minute apart are unrelated.
    std::seed_seq seed{msOfDay};
    std::mt19937 generator(seed);
    return std::uniform_int_distribution<int>(0, count - 1)(generator);
}

std::string CountdownText(int secondsLeft) {
    std::string text = "あと";
    for (char c : std::to_string(secondsLeft)) {
        // U+FF10..U+FF19 in UTF-8: EF BC 90..99.
        text += "\xEF\xBC";
        // Each decimal digit becomes the last byte of its full-width form, so '7' gives 0x97;
        // frame() calls this only with a positive count, so every character is a digit.
        text += static_cast<char>(0x90 + (c - '0'));
    }
    text += "秒";
    return text;
}

RandomRotation::RandomRotation(Model& m, ApplyFunction apply, PickFunction pick)
    : m_model(m), m_apply(apply ? std::move(apply) : ApplyFunction(ApplyWallpaper)),
      m_pick(pick ? std::move(pick) : PickFunction(PickIndexFromTimeOfDay)) {}

RotationFrame RandomRotation::frame() const {
    RotationFrame f;
    f.elapsed = m_elapsed;
    f.interval = m_model.wall.WR.WRInterval;
    // left is 0 on the tick where advance() will change, and it goes negative only when WRInterval
    // is below the elapsed count; in that case the change text shows without settling.
    const int left = f.interval - f.elapsed;
    if (left > 0) {
        f.text = CountdownText(left);
    } else {
        f.text = "切り替え！";
        f.settleBeforeChange = left == 0;
    }
    return f;
}

bool RandomRotation::advance() {
    // The interval is counted inclusively: with WRInterval 10 the first ten calls count 1..10 and
    // the eleventh changes, so a change comes every interval + 1 calls.
    if (m_elapsed < m_model.wall.WR.WRInterval) {
        ++m_elapsed;
        return false;
    }
    change();
    m_elapsed = 0;
    return true;
}

std::vector<int> PickForMonitors(int count, int first, int monitors) {
    std::vector<int> picks{first};
    if (count <= 0 || monitors <= 1)
        return picks;
    LocalTime t = host().clock ? host().clock->now() : LocalTime{};
    const uint32_t msOfDay =
        static_cast<uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond);
    // Seeded once for the whole change: seeded again for each monitor from the same
    // instant, every monitor would draw the same picture.
    std::seed_seq seed{msOfDay, static_cast<uint32_t>(first), static_cast<uint32_t>(count)};
    std::mt19937 generator(seed);
    std::vector<int> left;
    for (int i = 0; i < count; ++i)
        if (i != first)
            left.push_back(i);
    // Example: count 3, first 1, monitors 4. left starts as {0,2}, monitors 2 and 3 take those two
    // in random order, and then left refills with {0,1,2} for monitor 4.
    for (int m = 1; m < monitors; ++m) {
        // A folder with fewer pictures than monitors shows some twice.
        if (left.empty())
            for (int i = 0; i < count; ++i)
                left.push_back(i);
        const int k =
            std::uniform_int_distribution<int>(0, static_cast<int>(left.size()) - 1)(generator);
        picks.push_back(left[static_cast<size_t>(k)]);
        left.erase(left.begin() + k);
    }
    return picks;
}

void RandomRotation::change() {
    RandomSettings& wr = m_model.wall.WR;
    const std::vector<std::string>* files = nullptr;
    int count = 0;
    RandomSource source = RandomSourceFolder;
    if (wr.WRMode == RandomSourceFolder) {
        // Searched again at every change, so pictures added or removed count at once.
        if (!wr.WRFolderName.empty())
            wr.WRFileNum = ScanPictureFolder(wr.WRFolderName, wr.WRFileList);
        // A count loaded from the settings may promise more than the list holds.
        if (wr.WRFileNum > 0 && static_cast<size_t>(wr.WRFileNum) <= wr.WRFileList.size()) {
            files = &wr.WRFileList;
            count = wr.WRFileNum;
        }
    } else if (wr.WRMode == RandomSourceList) {
        const RandomList& list = wr.list;
        if (list.WRRgFileNum > 0 &&
            static_cast<size_t>(list.WRRgFileNum) <= list.WRRgFileName.size()) {
            files = &list.WRRgFileName;
            count = list.WRRgFileNum;
            source = RandomSourceList;
        }
    }
    // When neither source yields a list that matches its count, nothing is applied, but advance()
    // still resets the count.
    if (!files)
        return;
    const int first = m_pick(count);
    Wallpaper wallpaper = WallpaperOf(wr, source, (*files)[static_cast<size_t>(first)]);
    if (wr.WRMonSel == 1) {
        // Without a screen service one monitor is assumed, so only the first pick is used; the
        // count is also capped at VariantMonitorCount.
        const int monitors = host().screen ? static_cast<int>(host().screen->monitors().size()) : 1;
        const std::vector<int> picks =
            PickForMonitors(count, first, std::min(monitors, VariantMonitorCount));
        // picks[0] is the file already passed to WallpaperOf, and entry m is written to monitor m
        // + 1.
        for (size_t m = 1; m < picks.size(); ++m)
            MonFileOf(wallpaper.mon, static_cast<int>(m) + 1) =
                (*files)[static_cast<size_t>(picks[m])];
    }
    m_apply(wallpaper);
}

} // namespace zeb
