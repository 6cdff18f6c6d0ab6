/*
 * Runs Xvfb as a child and learns its display number from the line the server prints on stdout,
 * then changes monitors on that display through xrandr. If no line arrives, the name stays empty,
 * which is what ok() tests.
 */
#include "fakes/PrivateXServer.h"

#include <chrono>
#include <csignal>

namespace zeb::test {

PrivateXServer::PrivateXServer(int width, int height) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // -displayfd 1 makes Xvfb pick a free display and write its number to stdout, which is
    // captured. Stderr is silenced.
    m_server.emplace(std::vector<std::string>{"Xvfb", "-screen", "0", screen, "-nolisten", "tcp",
                                              "-noreset", "-displayfd", "1"},
                     true, true);
    std::string number;
    // Waiting stops at the first full line or when the server dies. After 10 s without either,
    // m_name stays empty.
    PollUntil(
        [&] {
            number = m_server->output();
            return number.find('\n') != std::string::npos || !m_server->running();
        },
        std::chrono::seconds(10));
    if (number.find('\n') != std::string::npos)
        m_name = ":" + number.substr(0, number.find('\n'));
}

bool PrivateXServer::setMonitor(const std::string& monitor, int w, int h, int x, int y,
                                const std::string& output) {
    // About 96 dpi; the size in millimetres matters to nobody here.
    const std::string geometry = std::to_string(w) + "/" + std::to_string(w * 254 / 960) + "x" +
                                 std::to_string(h) + "/" + std::to_string(h * 254 / 960) + "+" +
                                 std::to_string(x) + "+" + std::to_string(y);
    return RunProgram({"xrandr", "-d", m_name, "--setmonitor", monitor, geometry, output});
}

bool PrivateXServer::delMonitor(const std::string& monitor) {
    return RunProgram({"xrandr", "-d", m_name, "--delmonitor", monitor});
}

// SIGKILL allows no cleanup, and waitFor then waits up to 10 s for the process to end.
void PrivateXServer::kill() {
    if (!m_server)
        return;
    m_server->signal(SIGKILL);
    m_server->waitFor(std::chrono::seconds(10));
}

} // namespace zeb::test
