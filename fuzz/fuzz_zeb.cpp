// Reads mutated saved settings files: whatever the bytes, the reader must stop
// cleanly with 1 or 0 and leave a model every other part can use.
#include "core/Model.h"
#include "files/SettingsFile.h"
#include "platform/Services.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class SilentMessageBox : public zeb::MessageBoxService {
  public:
    int show(const std::string&, const std::string&, int) override { return zeb::IdOk; }
};

std::string TempFilePath() {
    static const std::string path = [] {
        char templ[] = "/tmp/fuzz_zeb-XXXXXX";
        int fd = mkstemp(templ);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(templ);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentMessageBox silent;
    zeb::host().messageBox = &silent;

    const std::string path = TempFilePath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    zeb::Model& m = zeb::model();
    m = zeb::Model{};
    zeb::ApplyDefaults(m);
    zeb::ReadSettingsFile(path);
    // The list count must never be negative, and the entries it counts must exist.
    const auto& list = m.wall.WR.list;
    if (list.WRRgFileNum < 0 || static_cast<size_t>(list.WRRgFileNum) > list.WRRgFileName.size())
        std::abort();
    return 0;
}
