#pragma once

#include "fakes/ChildProcess.h"
#include "fakes/Fakes.h"

#include <csignal>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zeb::test {

// The real program's surroundings for one test: the X server and tray host the
// test command starts, reached through xcb, and a private home whose zeb.ini the
// test writes. Without that X server the test is skipped; a fixture that adds
// its own set-up calls SetUp first and stops there when IsSkipped().
class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override;
    // Fails a test that leaves a key held down on the server, whose repeats would
    // answer the boxes of the tests after it, and releases the key.
    void TearDown() override;
    // SetUp, then UseTheRootWindow; false when the test is skipped.
    bool SetUpOnTheRootWindow();

    // Makes the plain X11 root window the desktop, whatever the outer session is,
    // so no wallpaper of a test can reach that session's desktop.
    static void UseTheRootWindow();

    std::string IniPath() const;
    // Writes the whole of zeb.ini, raw bytes as the program reads them.
    void WriteIni(const std::string& bytes) const;

    // Starts the program with `args`; from `folder` when given, as a user types
    // a command there.
    static std::unique_ptr<ChildProcess> Launch(const std::vector<std::string>& args = {},
                                                const std::string& folder = {});
    // Launches the program and waits for its main window (a mapped one when
    // visibleOnly), whose id it keeps in `main`.
    std::unique_ptr<ChildProcess> StartProgram(bool visibleOnly = false);
    // Ends a run the way a logout does and expects a clean exit.
    static void End(ChildProcess& program, int signo = SIGTERM);

    TempHome home;
    std::string main;
};

// A 24-bit bitmap whose pixel colours come from `colour(x, y)` as 0xRRGGBB.
void WriteBmp(const std::string& path, int width, int height,
              const std::function<uint32_t(int, int)>& colour);

// A window's place and size on the screen, as xdotool finds them.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};
Geometry WindowGeometry(const std::string& id);

} // namespace zeb::test
