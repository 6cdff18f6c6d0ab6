// Times the start-up load and the shutdown save of zeb.ini, for a usual file and
// for one whose random list holds many names.
//   settings-bench [LIST_NAMES] [REPEATS]   (defaults 2000 and 20)
// Uses a private XDG_CONFIG_HOME under /dev/shm (or /tmp), so the real one is safe.
#include "core/Model.h"
#include "core/ProgramSettings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void Measure(const char* label, int repeats) {
    zeb::SaveProgramSettings(); // the file the loads below read
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        zeb::LoadProgramSettings();
    const auto loaded = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        zeb::SaveProgramSettings();
    const auto saved = std::chrono::steady_clock::now();
    std::printf("%-28s load %8.3f ms  save %8.3f ms  file %ju bytes\n", label,
                Milliseconds(loaded - start) / repeats, Milliseconds(saved - loaded) / repeats,
                static_cast<uintmax_t>(std::filesystem::file_size(zeb::ProgramSettingsPath())));
}

} // namespace

int main(int argc, char** argv) {
    const int names = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    const std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string folder = base + "/settings-bench-XXXXXX";
    if (!mkdtemp(folder.data()))
        return 1;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);

    zeb::Model& m = zeb::model();
    zeb::ApplyDefaults(m);
    for (int n = 0; n < zeb::ChangeSlotCount; ++n)
        m.wall.WC[n].WCFileName = "/home/花子/壁紙/写真" + std::to_string(n) + ".jpg";
    Measure("usual file", repeats);

    m.wall.WR.list.WRRgFileNum = static_cast<int16_t>(std::min(names, 32767));
    m.wall.WR.list.WRRgFileName.clear();
    for (int n = 0; n < m.wall.WR.list.WRRgFileNum; ++n)
        m.wall.WR.list.WRRgFileName.push_back("/home/花子/壁紙/" + std::to_string(n) + ".bmp");
    const std::string label = "random list of " + std::to_string(m.wall.WR.list.WRRgFileNum);
    Measure(label.c_str(), repeats);

    std::filesystem::remove_all(folder);
    return 0;
}
