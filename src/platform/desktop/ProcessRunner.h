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
    // Why it failed, for the caller's report: "not found", "exit code 1: " and
    // the last line the tool wrote to standard error, and the like.
    std::string error;

    bool ok() const { return started && !timedOut && exitCode == 0; }
};

// Runs desktop tools. The argument vector reaches the program as is: there is no
// shell in between, so no file name can turn into a second command.
class ProcessRunner {
  public:
    static ProcessResult run(const std::vector<std::string>& argv,
                             std::chrono::milliseconds limit = std::chrono::seconds(10));
};

// The command as one line of a report: arguments with blanks quoted, line breaks
// shown as spaces, and a long argument (a whole script) cut short.
std::string CommandText(const std::vector<std::string>& argv);

} // namespace zeb
