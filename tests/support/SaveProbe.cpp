// The saved-settings writer driven from outside, for the kill test: it saves one
// .zeb file (with its backup) over and over until it is killed, and afterwards
// tells whether each file on disk is one whole generation of what it wrote.
//   zeb_save_probe loop DIR GEN       saves DIR/sky.zeb as GEN, GEN+1, ... until killed
//   zeb_save_probe once DIR GEN       one save, as the next clean run makes it
//   zeb_save_probe check DIR          exit 1 unless sky.zeb and sky.bak are each whole
//   zeb_save_probe check-ini OLD NEW [KEY...]
//                                     exit 1 unless NEW is OLD with at most the values
//                                     of KEY changed, every line whole
#include "core/Model.h"
#include "files/SettingsFile.h"
#include "platform/AtomicFile.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zeb;

// Each generation differs in size and in every record, so a file that mixed two
// of them, or stopped part-way, reads as no generation at all.
void FillGeneration(long gen) {
    Model& m = model();
    m = Model{};
    ApplyDefaults(m);
    ClearWallSettings(m.wall);
    m.app.AutoBackUp = 1;
    const std::string tag = "/pictures/g" + std::to_string(gen) + "/";
    m.wall.SaveTitle = "gen " + std::to_string(gen);
    m.wall.WMode = static_cast<uint8_t>(gen % 3);
    for (int i = 0; i < ChangeSlotCount; ++i) {
        ChangeSlot& s = m.wall.WC[i];
        s.WCFileName = tag + "slot" + std::to_string(i) + ".jpg";
        s.WCHour = static_cast<uint8_t>((gen + i) % 24);
        s.WCMin = static_cast<uint8_t>(gen % 60);
    }
    RandomList& list = m.wall.WR.list;
    list.WRRgFileNum = static_cast<int16_t>(1 + gen % 97);
    for (int n = 0; n < list.WRRgFileNum; ++n)
        list.WRRgFileName.push_back(tag + "list" + std::to_string(n) + ".jpg");
    m.wall.WM[0].WMFileName = tag + "manual.jpg";
}

std::string WithoutFirstLine(const std::string& text) {
    const size_t end = text.find("\r\n");
    return end == std::string::npos ? std::string() : text.substr(end + 2);
}

// "whole gen N", "absent" or "torn".
std::string Judge(const std::string& path, const std::string& scratch) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes)
        return std::filesystem::exists(path) ? "torn" : "absent";
    static const std::regex firstLine(R"(^"ZEB v1\.5","\d{4}/\d\d/\d\d \d\d:\d\d:\d\d"\r\n)");
    if (!std::regex_search(*bytes, firstLine) || ReadSettingsFile(path) != 1)
        return "torn";
    const std::string title = model().wall.SaveTitle;
    if (title.rfind("gen ", 0) != 0)
        return "torn";
    const long gen = std::atol(title.c_str() + 4);
    FillGeneration(gen);
    model().app.AutoBackUp = 0;
    if (WriteSettingsFile(scratch) != 1)
        return "torn";
    const std::optional<std::string> expected = ReadWholeFile(scratch);
    if (!expected || WithoutFirstLine(*expected) != WithoutFirstLine(*bytes))
        return "torn";
    return "whole gen " + std::to_string(gen);
}

std::vector<std::string> Lines(const std::string& text, bool& whole) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    whole = start == text.size();
    return lines;
}

int CheckIni(const std::string& oldPath, const std::string& newPath,
             const std::set<std::string>& changeable) {
    bool oldWhole = false;
    bool newWhole = false;
    const auto oldLines = Lines(ReadWholeFile(oldPath).value_or(""), oldWhole);
    const auto newLines = Lines(ReadWholeFile(newPath).value_or(""), newWhole);
    if (!newWhole || newLines.size() != oldLines.size()) {
        std::printf("torn: %zu lines where %zu were\n", newLines.size(), oldLines.size());
        return 1;
    }
    bool changed = false;
    for (size_t i = 0; i < oldLines.size(); ++i) {
        if (oldLines[i] == newLines[i])
            continue;
        const std::string key = oldLines[i].substr(0, oldLines[i].find('='));
        if (!changeable.count(key) || newLines[i].rfind(key + "=", 0) != 0) {
            std::printf("torn: line %zu reads '%s'\n", i + 1, newLines[i].c_str());
            return 1;
        }
        changed = true;
    }
    std::printf("%s\n", changed ? "new" : "old");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && (args[0] == "loop" || args[0] == "once")) {
        // The kill test's SIGTERM must not end a save early; only the SIGKILL does.
        std::signal(SIGTERM, SIG_IGN);
        const std::string path = args[1] + "/sky.zeb";
        for (long gen = std::atol(args[2].c_str());; ++gen) {
            FillGeneration(gen);
            if (WriteSettingsFile(path) != 1)
                return 1;
            if (args[0] == "once")
                return 0;
        }
    }
    if (args.size() == 2 && args[0] == "check") {
        char scratchDir[] = "/tmp/zeb-probe-XXXXXX";
        if (!mkdtemp(scratchDir))
            return 2;
        const std::string scratch = std::string(scratchDir) + "/expected.zeb";
        int torn = 0;
        for (const char* name : {"sky.zeb", "sky.bak"}) {
            const std::string verdict = Judge(args[1] + "/" + name, scratch);
            std::printf("%s: %s\n", name, verdict.c_str());
            torn += verdict == "torn";
        }
        std::filesystem::remove_all(scratchDir);
        return torn ? 1 : 0;
    }
    if (args.size() >= 3 && args[0] == "check-ini")
        return CheckIni(args[1], args[2], std::set<std::string>(args.begin() + 3, args.end()));
    std::fprintf(stderr, "usage: zeb_save_probe loop|once DIR GEN | check DIR | "
                         "check-ini OLD NEW [KEY...]\n");
    return 2;
}
