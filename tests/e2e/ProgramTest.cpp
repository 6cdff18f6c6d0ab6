/*
 * Provides the shared fixture and helpers for end-to-end tests that run the real program on an X
 * server. SetUp skips a test when no display is set and points Qt at xcb. TearDown checks
 * afterwards that no key was left held down. Launch and StartProgram start the program as a child
 * process and record its main window id for WindowGeometry and the tests. WriteBmp builds bitmap
 * files byte by byte for the program to load.
 */
#include "e2e/ProgramTest.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

// Last: Xlib defines macros (None, Bool, Status) that clash with the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace zeb::test {

using namespace std::chrono_literals;

// Tests without DISPLAY are skipped here, and every fixture's own SetUp checks IsSkipped after
// calling this.
void ProgramTest::SetUp() {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server and tray host that the test command starts";
    // The program, started from this process, inherits this, so Qt uses X11 even under a Wayland
    // session.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

namespace {

// The names of the keys the server holds down.
std::vector<std::string> HeldKeys() {
    std::vector<std::string> held;
    // With no display there is nothing to check, and an empty list fails nothing.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return held;
    // XQueryKeymap fills 256 bits, one per keycode; keycode 36 is bit 4 of byte 4.
    char keys[32] = {};
    XQueryKeymap(display, keys);
    // X keycodes start at 8, so the lower bits are never read.
    for (int code = 8; code < 256; ++code) {
        if (keys[code / 8] & (1 << (code % 8))) {
            // Takes the key's symbol from group 0, level 0, without modifiers.
            const KeySym sym = XkbKeycodeToKeysym(display, KeyCode(code), 0, 0);
            const char* name = sym ? XKeysymToString(sym) : nullptr;
            if (name)
                held.emplace_back(name);
        }
    }
    XCloseDisplay(display);
    return held;
}

} // namespace

void ProgramTest::TearDown() {
    // A skipped test has no X server to ask.
    if (IsSkipped())
        return;
    for (const std::string& key : HeldKeys()) {
        ADD_FAILURE() << key << " was left held down on the X server";
        // Releases the key so that its repeats cannot reach the next test.
        RunForOutput({"xdotool", "keyup", key});
    }
}

bool ProgramTest::SetUpOnTheRootWindow() {
    ProgramTest::SetUp();
    if (IsSkipped())
        return false;
    UseTheRootWindow();
    return true;
}

void ProgramTest::UseTheRootWindow() {
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DESKTOP_SESSION");
    unsetenv("WAYLAND_DISPLAY");
}

std::string ProgramTest::IniPath() const {
    return home.root() + "XDG_CONFIG_HOME/zebrine/zeb.ini";
}

void ProgramTest::WriteIni(const std::string& bytes) const {
    WriteBytes(IniPath(), bytes);
}

std::unique_ptr<ChildProcess> ProgramTest::Launch(const std::vector<std::string>& args,
                                                  const std::string& folder) {
    std::vector<std::string> argv = {ZEB_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    // With no folder, the program starts in this process's working directory.
    if (folder.empty())
        return std::make_unique<ChildProcess>(argv);
    const std::filesystem::path here = std::filesystem::current_path();
    // The child takes the working directory at its start, so the directory is changed before
    // construction and restored right after.
    std::filesystem::current_path(folder);
    auto program = std::make_unique<ChildProcess>(argv);
    std::filesystem::current_path(here);
    return program;
}

std::unique_ptr<ChildProcess> ProgramTest::StartProgram(bool visibleOnly) {
    auto program = Launch();
    EXPECT_TRUE(program->started());
    // The title is a pattern: the dot is escaped and the ends are anchored.
    main = WaitForWindow("^Zebrine Version1\\.5$", 20s, visibleOnly);
    EXPECT_FALSE(main.empty()) << "the main window never appeared";
    return program;
}

void ProgramTest::End(ChildProcess& program, int signo) {
    program.signal(signo);
    // An empty optional, meaning the run was still going after 20 seconds, fails this as well.
    EXPECT_EQ(program.waitFor(20s), std::optional<int>(0));
}

void WriteBmp(const std::string& path, int width, int height,
              const std::function<uint32_t(int, int)>& colour) {
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, rounded up to 16.
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t pixels = rowBytes * uint32_t(height);
    std::string b;
    auto u16 = [&](uint32_t v) { b.append({char(v & 0xFF), char((v >> 8) & 0xFF)}); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    b += "BM";
    // File header: the total size, then the pixel data offset, which is 54 (a 14-byte file header
    // plus the 40-byte info header).
    u32(54 + pixels), u32(0), u32(54);
    // Info header: a positive height means rows are stored bottom up, with 1 plane, 24 bits per
    // pixel, no compression, the pixel byte count, 2835 pixels per metre, and no palette.
    u32(40), u32(uint32_t(width)), u32(uint32_t(height)), u16(1), u16(24), u32(0), u32(pixels),
        u32(2835), u32(2835), u32(0), u32(0);
    b.reserve(b.size() + pixels);
    // The last row is written first, because the height is positive.
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            // Each pixel is stored as blue, green, red.
            row.append({char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF)});
        }
        row.resize(rowBytes, '\0');
        b += row;
    }
    WriteBytes(path, b);
}

Geometry WindowGeometry(const std::string& id) {
    Geometry g;
    // The --shell output is lines of KEY=value, and any field it does not print stays 0.
    std::istringstream in(RunForOutput({"xdotool", "getwindowgeometry", "--shell", id}));
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X")
            g.x = value;
        else if (key == "Y")
            g.y = value;
        else if (key == "WIDTH")
            g.width = value;
        else if (key == "HEIGHT")
            g.height = value;
    }
    return g;
}

} // namespace zeb::test
