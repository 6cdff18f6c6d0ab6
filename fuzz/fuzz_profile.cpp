// Loads mutated zeb.ini files: whatever the bytes, the settings loader must leave
// every field in its range, and a load and save must settle on a fixed file.
#include "core/Model.h"
#include "core/ProgramSettings.h"
#include "platform/AtomicFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// tmpfs when there is one: every save ends in an fsync.
void UsePrivateConfigFolder() {
    static const bool done = [] {
        char templ[] = "/dev/shm/fuzz_profile-XXXXXX";
        char fallback[] = "/tmp/fuzz_profile-XXXXXX";
        const char* folder = mkdtemp(templ);
        if (!folder)
            folder = mkdtemp(fallback);
        if (!folder)
            std::abort();
        setenv("XDG_CONFIG_HOME", folder, 1);
        static const std::string made = folder;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return true;
    }();
    (void)done;
}

void Check(bool ok) {
    if (!ok)
        std::abort();
}

std::string SaveAndLoad() {
    zeb::SaveProgramSettings();
    std::string bytes = zeb::ReadWholeFile(zeb::ProgramSettingsPath()).value_or("");
    zeb::model() = zeb::Model{};
    zeb::LoadProgramSettings();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UsePrivateConfigFolder();
    const std::string path = zeb::ProgramSettingsPath();
    Check(zeb::WriteFileAtomically(path, std::string(reinterpret_cast<const char*>(data), size)));

    zeb::Model& m = zeb::model();
    m = zeb::Model{};
    zeb::LoadProgramSettings();
    Check(m.wall.WMode <= 2 && m.wall.WR.WRMode <= 1);
    Check(m.wall.WR.WRInterval >= 60 && m.wall.WR.WRInterval <= 7200);
    Check(m.wall.WR.WRFileNum >= 0 && m.app.CarryNum >= 0 && m.app.CarryNum < INT32_MAX);
    for (const auto& slot : m.wall.WC)
        Check(slot.WCDay <= 7 && slot.WCHour <= 23 && slot.WCMin <= 59 &&
              slot.options.Stretch <= 1 && slot.options.Save <= 1 && slot.options.TempCopy <= 1);
    const auto& list = m.wall.WR.list;
    Check(list.WRRgFileNum >= 0);
    Check(list.WRRgFileNum == 0 ||
          static_cast<size_t>(list.WRRgFileNum) == list.WRRgFileName.size());

    // A text cut at 254 bytes may end in blanks that the next read trims, so the
    // file settles after the second save.
    SaveAndLoad();
    const std::string second = SaveAndLoad();
    const std::string third = SaveAndLoad();
    Check(second == third);
    return 0;
}
