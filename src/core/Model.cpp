/*
 * Holds the one shared model and the helpers that read it. They sort the change slots by time,
 * convert slots and random picks into what the applier takes, choose a monitor's picture with
 * fallbacks, and map an hour to its band and sound.
 */
#include "core/Model.h"

#include <algorithm>

namespace zeb {

Model& model() {
    static Model instance;
    return instance;
}

void SortChangeSlotsByTime(std::array<ChangeSlot, ChangeSlotCount>& slots) {
    // Hour first, then minute; the sort is stable, so two slots at 9:00 keep their order.
    std::stable_sort(slots.begin(), slots.end(), [](const ChangeSlot& x, const ChangeSlot& y) {
        return x.WCHour != y.WCHour ? x.WCHour < y.WCHour : x.WCMin < y.WCMin;
    });
}

Wallpaper WallpaperOf(const ChangeSlot& slot) {
    return {slot.WCFileName, slot.WCPos, slot.options, slot.WCMonFile, slot.WCDarkFile};
}

Wallpaper WallpaperOf(const ManualSlot& slot) {
    return {slot.WMFileName, slot.WMPos, slot.options, slot.WMMonFile, slot.WMDarkFile};
}

Wallpaper WallpaperOf(const RandomSettings& random, RandomSource source, std::string file) {
    const bool list = source == RandomSourceList;
    // WRPos[1] is the list's position and WRPos[0] the folder's; mon and dark stay empty.
    return {std::move(file), random.WRPos[list ? 1 : 0],
            list ? random.list.options : random.options};
}

SlotPictures PicturesOf(const ChangeSlot& slot) {
    return {slot.WCFileName, slot.WCMonFile, slot.WCDarkFile};
}

SlotPictures PicturesOf(const ManualSlot& slot) {
    return {slot.WMFileName, slot.WMMonFile, slot.WMDarkFile};
}

std::string MonitorPicture(const SlotPictures& slot, int monitor, bool dark,
                           const PictureExists& exists) {
    // Monitor 0, a negative number or one past 4 reads as monitor 1.
    if (monitor < 1 || monitor > VariantMonitorCount)
        monitor = 1;
    auto usable = [&exists](const std::string& cell) { return !cell.empty() && exists(cell); };
    const std::string* own =
        monitor >= FirstMonFileMonitor ? &MonFileOf(slot.mon, monitor) : nullptr;
    if (!dark)
        return own && usable(*own) ? *own : slot.file;
    // Monitor 1 has no own cell, so its null entry is skipped.
    for (const std::string* cell :
         {&DarkFileOf(slot.dark, monitor), own, &DarkFileOf(slot.dark, 1)})
        if (cell && usable(*cell))
            return *cell;
    return slot.file;
}

TimeBand TimeBandOf(int hour) {
    if (hour >= 5 && hour <= 9)
        return TimeBand::Morning;
    if (hour >= 10 && hour <= 19)
        return TimeBand::Daytime;
    return TimeBand::Night;
}

SoundEvent StartSoundFor(int hour) {
    switch (TimeBandOf(hour)) {
    case TimeBand::Morning:
        return StartMorning;
    case TimeBand::Daytime:
        return StartNoon;
    case TimeBand::Night:
        break;
    }
    return StartNight;
}

SoundEvent ExitSoundFor(int hour) {
    // Each exit event sits three after its start event: hour 22 gives StartNight 2, plus 3,
    // ExitNight 5.
    return static_cast<SoundEvent>(StartSoundFor(hour) + (ExitMorning - StartMorning));
}

} // namespace zeb
