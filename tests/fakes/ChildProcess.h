#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zeb::test {

// A program started with an argument vector (never a shell), killed and reaped
// on every way out of the test that owns it.
class ChildProcess {
  public:
    // Starts argv[0] from the PATH with the test's environment; stdout is kept
    // for output() when captureOutput is set, stdin reads /dev/null, and stderr
    // goes to /dev/null when quiet is set.
    explicit ChildProcess(const std::vector<std::string>& argv, bool captureOutput = false,
                          bool quiet = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // True while the process has not ended.
    bool running();
    void signal(int signo);
    // The exit code once the process ended by itself within `limit` (128 + n for a
    // death by signal n); nothing if it still runs.
    std::optional<int> waitFor(std::chrono::milliseconds limit);
    // Everything written to stdout so far (read until end of file once it ended).
    std::string output();

  private:
    void drain(bool untilEof);

    int m_pid = -1;
    int m_outFd = -1;
    std::optional<int> m_status;
    std::string m_output;
};

// Runs a tool to its end; true when it exited with 0 within `limit`. Its stdout
// goes to `output` when given; its complaints are dropped.
bool RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr,
                std::chrono::milliseconds limit = std::chrono::seconds(10));

// Runs a tool to its end and returns its stdout; empty when it failed or timed out.
std::string RunForOutput(const std::vector<std::string>& argv,
                         std::chrono::milliseconds limit = std::chrono::seconds(10));

// Asks `done` every 50 ms until it says yes or `limit` has passed; false on time-out.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// Input sent the moment a window is mapped can be lost before the program takes
// focus, so `act` is repeated (up to `attempts` times) until `done` holds within
// `each` of it. Callers make sure a repeat is harmless.
bool RepeatUntil(const std::function<void()>& act, const std::function<bool()>& done, int attempts,
                 std::chrono::milliseconds each);

// The id of the first window whose name matches, polling xdotool for up to
// `limit` (only windows that are mapped when visibleOnly); empty if none came.
std::string WaitForWindow(const std::string& name, std::chrono::milliseconds limit,
                          bool visibleOnly = false);

// The main window's caption, as a pattern for xdotool's --name.
inline constexpr const char* kMainCaption = "^Zebrine Version1\\.5$";

// Whether a window whose name matches the pattern is on the screen (mapped).
bool Mapped(const std::string& name);

// Presses `key` in `window` with xdotool. A box closes on the press, so xdotool's
// own release can find the window gone and leave the key down on the server, where
// its repeats would answer every later box; the key is therefore released again.
void PressKey(const std::string& window, const std::string& key);

} // namespace zeb::test
