#include "engine/RandomRotation.h"

#include "engine/FolderScan.h"
#include "engine/WallpaperApplier.h"
#include "platform/Services.h"

#include <random>

namespace zeb {

int PickIndexFromTimeOfDay(int count) {
    if (count <= 1)
        return 0;
    LocalTime t = host().clock ? host().clock->now() : LocalTime{};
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
    if (m_elapsed < m_model.wall.WR.WRInterval) {
        ++m_elapsed;
        return false;
    }
    change();
    m_elapsed = 0;
    return true;
}

void RandomRotation::change() {
    RandomSettings& wr = m_model.wall.WR;
    if (wr.WRMode == RandomSourceFolder) {
        // Searched again at every change, so pictures added or removed count at once.
        if (!wr.WRFolderName.empty())
            wr.WRFileNum = ScanPictureFolder(wr.WRFolderName, wr.WRFileList);
        // A count loaded from the settings may promise more than the list holds.
        if (wr.WRFileNum > 0 && static_cast<size_t>(wr.WRFileNum) <= wr.WRFileList.size()) {
            m_apply(WallpaperOf(wr, RandomSourceFolder, wr.WRFileList[m_pick(wr.WRFileNum)]));
        }
    } else if (wr.WRMode == RandomSourceList) {
        const RandomList& list = wr.list;
        if (list.WRRgFileNum > 0 &&
            static_cast<size_t>(list.WRRgFileNum) <= list.WRRgFileName.size()) {
            m_apply(WallpaperOf(wr, RandomSourceList, list.WRRgFileName[m_pick(list.WRRgFileNum)]));
        }
    }
}

} // namespace zeb
