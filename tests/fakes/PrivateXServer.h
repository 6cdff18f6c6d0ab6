#pragma once

#include "fakes/ChildProcess.h"

#include <optional>
#include <string>

namespace zeb::test {

// An Xvfb of the test's own, for layouts the shared server must not be put
// through (a wide root with monitors made and removed). -noreset keeps the root
// as drawn when the last client leaves.
class PrivateXServer {
  public:
    PrivateXServer(int width, int height);
    bool ok() const { return !m_name.empty(); }
    const std::string& name() const { return m_name; } // ":N"
    // xrandr --setmonitor on this server; output "none" makes a monitor of no
    // output, "screen" takes over the one Xvfb has.
    bool setMonitor(const std::string& monitor, int w, int h, int x, int y,
                    const std::string& output = "none");
    bool delMonitor(const std::string& monitor);
    // Kills the server at once, as a crashing XWayland or X server goes, and
    // waits for it to be gone.
    void kill();

  private:
    std::optional<ChildProcess> m_server;
    std::string m_name;
};

} // namespace zeb::test
