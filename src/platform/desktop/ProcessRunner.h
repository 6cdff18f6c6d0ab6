#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace zeb {

struct ProcessResult {
    bool started = false;  // false: the tool is missing or could not be started
    bool timedOut = false; // killed after the time limit
    int exitCode = -1;     // valid when it exited on its own
    std::string output;    // what it wrote to standard output
    std::string error;     // why it failed, for the caller's report

    bool ok() const { return started && !timedOut && exitCode == 0; }
};

// Runs desktop tools. The argument vector reaches the program as is: there is no
// shell in between, so no file name can turn into a second command.
class ProcessRunner {
  public:
    static ProcessResult run(const std::vector<std::string>& argv,
                             std::chrono::milliseconds limit = std::chrono::seconds(10));
};

} // namespace zeb
