#include "core/ProgramSettings.h"

#include "core/Model.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/ProfileFile.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <variant>

namespace zeb {

namespace {

enum class Width {
    Flag,
    Byte,
    Int16,
    Int32,
    Text,
    ListCount, // WRRgFileNum: read as text, then converted
    ListNames, // WRRgFileName0 .. WRRgFileNum - 1
};

using Field = std::variant<uint8_t*, int16_t*, int32_t*, std::string*, RandomList*>;

// One key of zeb.ini. In a slotted section the slot number is appended to the
// name, and the default grows by defStep per slot (WCHour: 0, 4, 8, ...).
// A hand-edited value outside min..max is clamped into it, so every reader of
// the model can trust the ranges (a WMode of 7 would index past the mode buttons).
struct Key {
    const char* name;
    Width width;
    int def;
    Field (*field)(Model&, int slot);
    int min;
    int max;
    int defStep = 0;
    bool onlyWhenPlaced = false; // Left and top are read only when WndPlace is 1
    bool onlyWhenSet = false;    // written as WriteWhenSetOrPresent says
    bool strayIsDefault = false; // a value outside min..max reads as the default
};

constexpr Key Flag(const char* name, int def, Field (*field)(Model&, int)) {
    return {name, Width::Flag, def, field, 0, 1};
}
constexpr Key Byte(const char* name, int def, Field (*field)(Model&, int), int max = 255,
                   int defStep = 0) {
    return {name, Width::Byte, def, field, 0, max, defStep};
}
constexpr Key Text(const char* name, Field (*field)(Model&, int)) {
    return {name, Width::Text, 0, field, 0, 0};
}
constexpr Key LaterFlag(const char* name, Field (*field)(Model&, int)) {
    return {name, Width::Flag, 0, field, 0, 1, 0, false, true};
}
// A choice among 0..max added later; 0, its default, also stands for any stray value.
constexpr Key LaterChoice(const char* name, Field (*field)(Model&, int), int max) {
    return {name, Width::Byte, 0, field, 0, max, 0, false, true, true};
}
constexpr Key LaterText(const char* name, Field (*field)(Model&, int)) {
    return {name, Width::Text, 0, field, 0, 0, 0, false, true};
}

// A slot's picture for one monitor: the key is the name, the slot number, "_"
// and the monitor number (WCDarkFile3_1). These came later than the slots' own
// keys and follow all of them in their section.
struct MonitorKey {
    const char* name;
    int firstMonitor;
    int lastMonitor;
    std::string* (*cell)(Model&, int slot, int monitor);
};

struct Section {
    const char* name;
    int slots; // 0: the keys appear once, without a number
    std::span<const Key> keys;
    std::span<const MonitorKey> monitorKeys = {};
};

const Key AppKeys[] = {
    // Main adds one after loading; the ceiling keeps that from overflowing.
    {"CarryNum", Width::Int32, 0, [](Model& m, int) -> Field { return &m.app.CarryNum; }, 0,
     INT32_MAX - 1},
    Text("PEditerPath", [](Model& m, int) -> Field { return &m.app.PEditerPath; }),
    Flag("PEditerConect", 1, [](Model& m, int) -> Field { return &m.app.PEditerConect; }),
    Flag("TitleShow", 1, [](Model& m, int) -> Field { return &m.app.TitleShow; }),
    Byte("StartWndStyle", 1, [](Model& m, int) -> Field { return &m.app.StartWndStyle; }),
    Flag("AutoSave", 1, [](Model& m, int) -> Field { return &m.app.AutoSave; }),
    Flag("AutoBackUp", 1, [](Model& m, int) -> Field { return &m.app.AutoBackUp; }),
    Flag("TempDelete", 1, [](Model& m, int) -> Field { return &m.app.TempDelete; }),
    Flag("WMPrevView", 1, [](Model& m, int) -> Field { return &m.app.WMPrevView; }),
    Flag("ClockView", 1, [](Model& m, int) -> Field { return &m.app.ClockView; }),
    Flag("WndFrontView", 1, [](Model& m, int) -> Field { return &m.app.WndFrontView; }),
    LaterFlag("LockSet", [](Model& m, int) -> Field { return &m.app.LockSet; }),
    LaterText("SunLat", [](Model& m, int) -> Field { return &m.app.SunLat; }),
    LaterText("SunLon", [](Model& m, int) -> Field { return &m.app.SunLon; }),
};

const Key WindowKeys[] = {
    Flag("WndPlace", 0, [](Model& m, int) -> Field { return &m.wnd.WndPlace; }),
    {"Left", Width::Int32, 0, [](Model& m, int) -> Field { return &m.wnd.Left; }, INT32_MIN,
     INT32_MAX, 0, true},
    {"top", Width::Int32, 0, [](Model& m, int) -> Field { return &m.wnd.top; }, INT32_MIN,
     INT32_MAX, 0, true},
};

const Key SoundKeys[] = {
    Text("SeFileName", [](Model& m, int n) -> Field { return &m.se.SeFileName[n]; }),
};

const Key WallKeys[] = {
    Byte(
        "WMode", 0, [](Model& m, int) -> Field { return &m.wall.WMode; }, WallModeManual),
};

const Key ChangeKeys[] = {
    Text("WCFileName", [](Model& m, int n) -> Field { return &m.wall.WC[n].WCFileName; }),
    Byte(
        "WCDay", 0, [](Model& m, int n) -> Field { return &m.wall.WC[n].WCDay; }, 7),
    Byte(
        "WCHour", 0, [](Model& m, int n) -> Field { return &m.wall.WC[n].WCHour; }, 23, 4),
    Byte(
        "WCMin", 0, [](Model& m, int n) -> Field { return &m.wall.WC[n].WCMin; }, 59),
    Byte("WCPos", 0, [](Model& m, int n) -> Field { return &m.wall.WC[n].WCPos; }),
    Flag("WCStretch", 0, [](Model& m, int n) -> Field { return &m.wall.WC[n].options.Stretch; }),
    Flag("WCSave", 0, [](Model& m, int n) -> Field { return &m.wall.WC[n].options.Save; }),
    Flag("WCTempCopy", 0, [](Model& m, int n) -> Field { return &m.wall.WC[n].options.TempCopy; }),
    LaterChoice(
        "WCSun", [](Model& m, int n) -> Field { return &m.wall.WC[n].WCSun; }, SunBaseSet),
};

const MonitorKey ChangeMonitorKeys[] = {
    {"WCMonFile", FirstMonFileMonitor, VariantMonitorCount,
     [](Model& m, int n, int mon) { return &MonFileOf(m.wall.WC[n].WCMonFile, mon); }},
    {"WCDarkFile", 1, VariantMonitorCount,
     [](Model& m, int n, int mon) { return &DarkFileOf(m.wall.WC[n].WCDarkFile, mon); }},
};

const Key RandomKeys[] = {
    Byte(
        "WRMode", 0, [](Model& m, int) -> Field { return &m.wall.WR.WRMode; }, RandomSourceList),
    {"WRInterval", Width::Int16, 600, [](Model& m, int) -> Field { return &m.wall.WR.WRInterval; },
     60, 7200},
    Text("WRFolderName", [](Model& m, int) -> Field { return &m.wall.WR.WRFolderName; }),
    Byte("WRPos0", 0, [](Model& m, int) -> Field { return &m.wall.WR.WRPos[0]; }),
    Byte("WRPos1", 0, [](Model& m, int) -> Field { return &m.wall.WR.WRPos[1]; }),
    Flag("WRSubChk", 0, [](Model& m, int) -> Field { return &m.wall.WR.WRSubChk; }),
    {"WRFileNum", Width::Int16, 0, [](Model& m, int) -> Field { return &m.wall.WR.WRFileNum; }, 0,
     INT16_MAX},
    Flag("WRStretch", 0, [](Model& m, int) -> Field { return &m.wall.WR.options.Stretch; }),
    Flag("WRSave", 0, [](Model& m, int) -> Field { return &m.wall.WR.options.Save; }),
    Flag("WRTempCopy", 0, [](Model& m, int) -> Field { return &m.wall.WR.options.TempCopy; }),
    LaterFlag("WRMonSel", [](Model& m, int) -> Field { return &m.wall.WR.WRMonSel; }),
};

const Key ListKeys[] = {
    {"WRRgFileNum", Width::ListCount, 0,
     [](Model& m, int) -> Field { return &m.wall.WR.list.WRRgFileNum; }, 0, INT16_MAX},
    {"WRRgFileName", Width::ListNames, 0, [](Model& m, int) -> Field { return &m.wall.WR.list; }, 0,
     0},
    Flag("WRRgStretch", 0, [](Model& m, int) -> Field { return &m.wall.WR.list.options.Stretch; }),
    Flag("WRRgSave", 0, [](Model& m, int) -> Field { return &m.wall.WR.list.options.Save; }),
    Flag("WRRgTempCopy", 0,
         [](Model& m, int) -> Field { return &m.wall.WR.list.options.TempCopy; }),
};

const Key ManualKeys[] = {
    Text("WMFileName", [](Model& m, int n) -> Field { return &m.wall.WM[n].WMFileName; }),
    Byte("WMPos", 0, [](Model& m, int n) -> Field { return &m.wall.WM[n].WMPos; }),
    Flag("WMStretch", 0, [](Model& m, int n) -> Field { return &m.wall.WM[n].options.Stretch; }),
    Flag("WMSave", 0, [](Model& m, int n) -> Field { return &m.wall.WM[n].options.Save; }),
    Flag("WMTempCopy", 0, [](Model& m, int n) -> Field { return &m.wall.WM[n].options.TempCopy; }),
};

const MonitorKey ManualMonitorKeys[] = {
    {"WMMonFile", FirstMonFileMonitor, VariantMonitorCount,
     [](Model& m, int n, int mon) { return &MonFileOf(m.wall.WM[n].WMMonFile, mon); }},
    {"WMDarkFile", 1, VariantMonitorCount,
     [](Model& m, int n, int mon) { return &DarkFileOf(m.wall.WM[n].WMDarkFile, mon); }},
};

// The order of the file that a first run creates.
const Section Sections[] = {
    {"App", 0, AppKeys},
    {"Window", 0, WindowKeys},
    {"AppSe", SoundEventCount, SoundKeys},
    {"Wall", 0, WallKeys},
    {"Wall_C", ChangeSlotCount, ChangeKeys, ChangeMonitorKeys},
    {"Wall_R", 0, RandomKeys},
    {"Wall_Rg", 0, ListKeys},
    {"Wall_M", ManualSlotCount, ManualKeys, ManualMonitorKeys},
};

std::string KeyName(const Section& section, const Key& key, int slot) {
    return section.slots ? key.name + std::to_string(slot) : std::string(key.name);
}

std::string ListNameKey(int n) {
    return "WRRgFileName" + std::to_string(n);
}

std::string MonitorKeyName(const MonitorKey& key, int slot, int monitor) {
    return key.name + std::to_string(slot) + "_" + std::to_string(monitor);
}

// Visits every key in the order of a new file: visit(section, key, slot) for the
// keys of the tables, then visitCell(section, name, cell) for the monitors' pictures.
template <typename Visit, typename VisitCell>
void ForEachKey(Model& m, Visit visit, VisitCell visitCell) {
    for (const Section& section : Sections) {
        for (int slot = 0; slot < std::max(section.slots, 1); ++slot)
            for (const Key& key : section.keys)
                visit(section, key, slot);
        for (int slot = 0; slot < section.slots; ++slot)
            for (const MonitorKey& key : section.monitorKeys)
                for (int monitor = key.firstMonitor; monitor <= key.lastMonitor; ++monitor)
                    visitCell(section, MonitorKeyName(key, slot, monitor),
                              *key.cell(m, slot, monitor));
    }
}

// Keys newer than the first release stay out of the file until they matter: one
// is written when it differs from its default, or to update it once it is there.
// A zeb.ini whose owner never used them keeps every byte it had.
void WriteWhenSetOrPresent(ProfileFile& file, const std::string& section, const std::string& key,
                           const std::string& value, const std::string& def) {
    if (value != def || file.find(section, key))
        file.setString(section, key, value);
}

void LoadKey(const ProfileFile& file, Model& m, const Section& section, const Key& key, int slot) {
    const std::string name = KeyName(section, key, slot);
    const Field field = key.field(m, slot);
    if (key.width == Width::Text) {
        *std::get<std::string*>(field) = file.getString(section.name, name, "");
        return;
    }
    if (key.width == Width::ListNames) {
        RandomList& list = *std::get<RandomList*>(field);
        // A count of 0 leaves the storage as it was; readers go by the count.
        if (list.WRRgFileNum == 0)
            return;
        list.WRRgFileName.assign(static_cast<size_t>(list.WRRgFileNum), std::string());
        for (int n = 0; n < list.WRRgFileNum; ++n)
            list.WRRgFileName[n] = file.getString(section.name, ListNameKey(n), "");
        return;
    }
    if (key.onlyWhenPlaced && m.wnd.WndPlace != 1)
        return;
    const int def = key.def + slot * key.defStep;
    const int read = key.width == Width::ListCount
                         ? ProfileIntFromText(file.getString(section.name, name, "0"), 0)
                         : file.getInt(section.name, name, def);
    const bool stray = read < key.min || read > key.max;
    const int value = stray && key.strayIsDefault ? def : std::clamp(read, key.min, key.max);
    std::visit(
        [value](auto* target) {
            using T = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_integral_v<T>)
                *target = static_cast<T>(value);
        },
        field);
}

void SaveKey(ProfileFile& file, Model& m, const Section& section, const Key& key, int slot) {
    const Field field = key.field(m, slot);
    if (key.width == Width::ListNames) {
        // Names at or above the count are not written; stale keys stay in the file.
        const RandomList& list = *std::get<RandomList*>(field);
        for (int n = 0; n < list.WRRgFileNum; ++n) {
            const bool stored = static_cast<size_t>(n) < list.WRRgFileName.size();
            file.setString(section.name, ListNameKey(n), stored ? list.WRRgFileName[n] : "");
        }
        return;
    }
    const std::string text = std::visit(
        [](auto* source) -> std::string {
            using T = std::remove_pointer_t<decltype(source)>;
            if constexpr (std::is_same_v<T, std::string>)
                return *source;
            else if constexpr (std::is_integral_v<T>)
                return std::to_string(static_cast<long long>(*source));
            else
                return {};
        },
        field);
    const std::string name = KeyName(section, key, slot);
    if (key.onlyWhenSet)
        WriteWhenSetOrPresent(file, section.name, name, text,
                              key.width == Width::Text ? std::string() : std::to_string(key.def));
    else
        file.setString(section.name, name, text);
}

// A model with every key of the table at its default; what the table does not
// hold keeps its type's own value (0, empty).
Model Defaults() {
    Model m;
    ForEachKey(
        m,
        [&](const Section&, const Key& key, int slot) {
            // The list's names have no default: its storage is the caller's to shape.
            if (key.width == Width::ListNames)
                return;
            const int def = key.def + slot * key.defStep;
            std::visit(
                [def](auto* target) {
                    using T = std::remove_pointer_t<decltype(target)>;
                    if constexpr (std::is_integral_v<T>)
                        *target = static_cast<T>(def);
                    else if constexpr (std::is_same_v<T, std::string>)
                        target->clear();
                },
                key.field(m, slot));
        },
        [](const Section&, const std::string&, std::string& cell) { cell.clear(); });
    return m;
}

} // namespace

void ClearWallSettings(WallSettings& wall) {
    WallSettings fresh = Defaults().wall;
    fresh.SaveTitle = std::move(wall.SaveTitle);
    // Clear all leaves one empty name in each list where a first run has none;
    // readers go by the counts, so only the storage differs.
    fresh.WR.WRFileList.assign(1, std::string());
    fresh.WR.list.WRRgFileName.assign(1, std::string());
    wall = std::move(fresh);
}

void ApplyDefaults(Model& m) {
    Model fresh = Defaults();
    fresh.wall.SaveTitle = std::move(m.wall.SaveTitle);
    m.wall = std::move(fresh.wall);
    m.app = std::move(fresh.app);
    m.wnd = fresh.wnd;
    m.se = std::move(fresh.se);
}

std::string ProgramSettingsPath() {
    return WindowsFolder() + "zeb.ini";
}

void LoadProgramSettings() {
    // A save that was killed part-way (a power cut at logout) may have left its
    // temporary file; the file itself is whole, old or new.
    RemoveLeftoverTemporaries(ProgramSettingsPath());
    const ProfileFile file(ProgramSettingsPath());
    Model& m = model();
    ForEachKey(
        m,
        [&](const Section& section, const Key& key, int slot) {
            LoadKey(file, m, section, key, slot);
        },
        [&](const Section& section, const std::string& name, std::string& cell) {
            cell = file.getString(section.name, name, "");
        });
}

void SaveProgramSettings() {
    ProfileFile file(ProgramSettingsPath());
    Model& m = model();
    ForEachKey(
        m,
        [&](const Section& section, const Key& key, int slot) {
            SaveKey(file, m, section, key, slot);
        },
        [&](const Section& section, const std::string& name, const std::string& cell) {
            WriteWhenSetOrPresent(file, section.name, name, cell, "");
        });
    // A file that cannot be written loses this run's changes; there is nobody to tell.
    file.save();
}

} // namespace zeb
