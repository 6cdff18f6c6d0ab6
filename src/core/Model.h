#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The configuration model: one process-wide instance, plain fields named after
// their zeb.ini keys. Whoever changes a field refreshes the controls that show it.
namespace zeb {

enum WallMode : uint8_t { WallModeChange = 0, WallModeRandom = 1, WallModeManual = 2 };
enum RandomSource : uint8_t { RandomSourceFolder = 0, RandomSourceList = 1 };
// 0 every day, 1 Sunday .. 7 Saturday (the same numbering as ClockNow.Weekday).
enum DayCode : uint8_t { DayEvery = 0 };
enum WallPos : uint8_t { WallPosCenter = 0, WallPosTile = 1 };
enum SoundEvent : uint8_t {
    StartMorning = 0,
    StartNoon,
    StartNight,
    ExitMorning,
    ExitNoon,
    ExitNight,
    SoundOk,
    SoundCancel,
    SoundError,
    SoundEventCount
};

constexpr int ChangeSlotCount = 6;
constexpr int ManualSlotCount = 2;
constexpr uint8_t NoSlot = 255;

// Monitors are counted from 1, from the left. A slot may hold a picture of its own
// for monitors 2 to 4 (monitor 1 shows the slot's own file) and a dark-style
// picture for monitors 1 to 4; monitors past the fourth show monitor 1's.
constexpr int VariantMonitorCount = 4;
constexpr int FirstMonFileMonitor = 2;
using MonFiles = std::array<std::string, VariantMonitorCount - 1>; // monitors 2..4
using DarkFiles = std::array<std::string, VariantMonitorCount>;    // monitors 1..4

inline std::string& MonFileOf(MonFiles& cells, int monitor) {
    return cells[monitor - FirstMonFileMonitor];
}
inline const std::string& MonFileOf(const MonFiles& cells, int monitor) {
    return cells[monitor - FirstMonFileMonitor];
}
inline std::string& DarkFileOf(DarkFiles& cells, int monitor) {
    return cells[monitor - 1];
}
inline const std::string& DarkFileOf(const DarkFiles& cells, int monitor) {
    return cells[monitor - 1];
}

// The same three flags for each kind of wallpaper: stretched to the screen, Save
// (kept and stored again, nothing else reads it), and always composed into the
// temporary bitmap first. The settings files name them per kind (WCStretch,
// WRRgSave, WMTempCopy ...).
struct WallOptions {
    uint8_t Stretch = 0;
    uint8_t Save = 0;
    uint8_t TempCopy = 0;
};

struct ChangeSlot {
    std::string WCFileName;
    uint8_t WCDay = 0;
    uint8_t WCHour = 0;
    uint8_t WCMin = 0;
    uint8_t WCPos = 0;
    WallOptions options;    // WCStretch, WCSave, WCTempCopy
    MonFiles WCMonFile{};   // empty: monitor 1's picture
    DarkFiles WCDarkFile{}; // empty: the normal picture
    uint8_t WCSun = 0;      // SunBase: a clock time, or the day's sunrise or sunset
};

// What a change slot's time follows. A sun slot's WCHour and WCMin hold the time
// computed on the day it was set, for readers that know only the clock.
enum SunBase : uint8_t { SunBaseClock = 0, SunBaseRise = 1, SunBaseSet = 2 };

struct RandomList {
    int16_t WRRgFileNum = 0;
    // Readers go by WRRgFileNum, never by the storage size.
    std::vector<std::string> WRRgFileName;
    WallOptions options; // WRRgStretch, WRRgSave, WRRgTempCopy
};

struct RandomSettings {
    uint8_t WRMode = 0;
    int16_t WRInterval = 0;
    std::string WRFolderName;
    // Folder file set: the result of the last search of WRFolderName.
    int16_t WRFileNum = 0;
    std::vector<std::string> WRFileList;
    WallOptions options; // WRStretch, WRSave, WRTempCopy
    RandomList list;
    std::array<uint8_t, 2> WRPos{};
    uint8_t WRSubChk = 0;
    // 1: with several monitors each one gets a pick of its own.
    uint8_t WRMonSel = 0;
};

struct ManualSlot {
    std::string WMFileName;
    uint8_t WMPos = 0;
    WallOptions options;    // WMStretch, WMSave, WMTempCopy
    MonFiles WMMonFile{};   // empty: monitor 1's picture
    DarkFiles WMDarkFile{}; // empty: the normal picture
};

struct WallSettings {
    uint8_t WMode = 0;
    std::array<ChangeSlot, ChangeSlotCount> WC{};
    RandomSettings WR;
    std::array<ManualSlot, ManualSlotCount> WM{};
    std::string SaveTitle;
};

struct AppOptions {
    int32_t CarryNum = 0;
    std::string PEditerPath;
    uint8_t PEditerConect = 0;
    uint8_t TitleShow = 0;
    uint8_t StartWndStyle = 0;
    uint8_t AutoSave = 0;
    uint8_t AutoBackUp = 0;
    uint8_t TempDelete = 0;
    uint8_t WMPrevView = 0;
    uint8_t ClockView = 0;
    uint8_t WndFrontView = 0;
    uint8_t LockSet = 0; // the lock screen follows the wallpaper (0 or 1)
    // The place for sunrise and sunset: decimal degrees as text, empty when not set.
    std::string SunLat;
    std::string SunLon;
};

struct WindowPlacement {
    uint8_t WndPlace = 0;
    int32_t Left = 0; // twips
    int32_t top = 0;  // twips
};

struct SoundTable {
    std::array<std::string, SoundEventCount> SeFileName{};
};

struct ClockStamp {
    int16_t Year = 0;
    int16_t Month = 0;
    int16_t Day = 0;
    int16_t Weekday = 0; // 1 = Sunday .. 7 = Saturday
    int16_t Hour = 0;
    int16_t Minute = 0;
    int16_t Second = 0;
};

struct RunState {
    ClockStamp ClockNow;
    uint8_t CurrentTab = 0;
    uint8_t SelectedChangeSlot = 0;
    uint8_t SelectedManualSlot = 0;
    uint8_t SelectedSoundEvent = 0;
    uint8_t LastAppliedSlot = 0;
    uint8_t ScheduleArmed = 0;
    std::string SettingsFilePath;
};

struct Model {
    WallSettings wall;
    AppOptions app;
    WindowPlacement wnd;
    SoundTable se;
    RunState run;
};

// The one shared instance, alive from Main to the end of the process.
Model& model();

// Every WallSettings field except SaveTitle back to its default (Clear all). The
// defaults are those of zeb.ini's key table (core/ProgramSettings.cpp), the one
// place each is written.
void ClearWallSettings(WallSettings& wall);

// The defaults a first run starts with, for every persistent field, from the same
// table; SaveTitle and the run state stay as they are.
void ApplyDefaults(Model& m);

// Orders the change slots by time of day. Whole slots move, pictures and flags
// with them; slots at the same time keep their order.
void SortChangeSlotsByTime(std::array<ChangeSlot, ChangeSlotCount>& slots);

// One wallpaper as the applier takes it: the picture, where it goes and how it
// is composed. Made from a slot or the random mode only by the WallpaperOf
// functions, so every caller hands the applier the same three fields together.
struct Wallpaper {
    std::string file;     // empty: no picture
    uint8_t position = 0; // WallPos: tiled or centred
    WallOptions options;  // Stretch and TempCopy decide; Save is only stored
    // Monitor 2..4's own pictures and the dark style's (a slot's cells, or the
    // random mode's picks per monitor); all empty: `file` everywhere, always.
    MonFiles mon{};
    DarkFiles dark{};
};
Wallpaper WallpaperOf(const ChangeSlot& slot);
Wallpaper WallpaperOf(const ManualSlot& slot);
// The random mode's pick `file` from `source`: each source has its own position
// (WRPos) and options (the folder's WRStretch..., the list's WRRgStretch...).
Wallpaper WallpaperOf(const RandomSettings& random, RandomSource source, std::string file);

// A change or manual slot's pictures as the monitors see them, valid while the
// slot lives.
struct SlotPictures {
    const std::string& file; // monitor 1's normal picture
    const MonFiles& mon;
    const DarkFiles& dark;
};
SlotPictures PicturesOf(const ChangeSlot& slot);
SlotPictures PicturesOf(const ManualSlot& slot);

// Whether a picture can still be read; the caller's own test of the file system.
using PictureExists = std::function<bool(const std::string&)>;

// The picture monitor `monitor` (1 = leftmost) shows, normal or dark. A cell is
// used only while its file exists, so a vanished picture falls back rather than
// leaving its monitor empty: normal goes to monitor 1's; dark goes to the
// monitor's own normal cell, then monitor 1's dark picture, then monitor 1's
// normal one. Monitor 1's own file is answered as it is, even when missing.
std::string MonitorPicture(const SlotPictures& slot, int monitor, bool dark,
                           const PictureExists& exists);

enum class TimeBand { Morning, Daytime, Night };
// Morning 5..9, daytime 10..19, night 20..23 and 0..4.
TimeBand TimeBandOf(int hour);
SoundEvent StartSoundFor(int hour);
SoundEvent ExitSoundFor(int hour);

} // namespace zeb
