#include "e2e/ProgramTest.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace zeb::test {

using namespace std::chrono_literals;

void ProgramTest::SetUp() {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server and tray host that the test command starts";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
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
    if (folder.empty())
        return std::make_unique<ChildProcess>(argv);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    auto program = std::make_unique<ChildProcess>(argv);
    std::filesystem::current_path(here);
    return program;
}

std::unique_ptr<ChildProcess> ProgramTest::StartProgram(bool visibleOnly) {
    auto program = Launch();
    EXPECT_TRUE(program->started());
    main = WaitForWindow("^Zebrine Version1\\.5$", 20s, visibleOnly);
    EXPECT_FALSE(main.empty()) << "the main window never appeared";
    return program;
}

void ProgramTest::End(ChildProcess& program, int signo) {
    program.signal(signo);
    EXPECT_EQ(program.waitFor(20s), std::optional<int>(0));
}

} // namespace zeb::test
