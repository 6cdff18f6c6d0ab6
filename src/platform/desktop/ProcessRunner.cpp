#include "platform/desktop/ProcessRunner.h"

#include "platform/ProgramSearch.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zeb {

namespace {

class Fd {
  public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void reset() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

  private:
    int m_fd;
};

class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &m_actions; }

  private:
    posix_spawn_file_actions_t m_actions;
};

// Reaps the child; with `kill` first ends it so a hung tool cannot hang us.
int Reap(pid_t pid, bool kill) {
    if (kill)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

ProcessResult ProcessRunner::run(const std::vector<std::string>& argv,
                                 std::chrono::milliseconds limit) {
    ProcessResult result;
    if (argv.empty() || argv.front().empty()) {
        result.error = "no program given";
        return result;
    }
    // Found the way every other program we start is, never in the current folder
    // (which posix_spawnp would search for an empty PATH entry).
    const std::string program = FindProgram({argv.front()});
    if (program.empty()) {
        result.error = argv.front() + ": not found";
        return result;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    Fd readEnd(fds[0]), writeEnd(fds[1]);

    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO);
    // Desktop tools chatter on stderr (deprecation notes, missing schemas); the
    // exit code is what decides.
    posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, program.c_str(), actions.get(), nullptr, args.data(), environ);
    writeEnd.reset();
    if (rc != 0) {
        result.error = argv.front() + ": " + std::strerror(rc);
        return result;
    }
    result.started = true;

    // Wait for the tool to end, not for the end of its output: a tool may leave a
    // daemon behind (pcmanfm starts the desktop when none runs) that keeps the pipe.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    bool outputOpen = true;
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0) {
            result.error = argv.front() + ": " + std::strerror(errno);
            return result;
        }
        if (done == pid)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            Reap(pid, true);
            result.timedOut = true;
            result.error = argv.front() + ": no answer in time";
            return result;
        }
        if (!outputOpen) {
            ::poll(nullptr, 0, 1); // stdout closed: the exit is a moment away
            continue;
        }
        const int wait = static_cast<int>(std::min<long long>(left.count(), 10));
        pollfd p{readEnd.get(), POLLIN, 0};
        if (::poll(&p, 1, wait) > 0) {
            ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
            if (got > 0)
                result.output.append(buffer, static_cast<size_t>(got));
            else if (got == 0 || errno != EINTR)
                outputOpen = false;
        }
    }
    // What the tool wrote before it ended is still in the pipe; a daemon it left
    // behind may go on writing, so take only what is there now.
    while (outputOpen && result.output.size() < (1u << 20)) {
        pollfd p{readEnd.get(), POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            break;
        ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
        if (got <= 0)
            break;
        result.output.append(buffer, static_cast<size_t>(got));
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
        if (result.exitCode != 0)
            result.error = argv.front() + ": exit code " + std::to_string(result.exitCode);
    } else {
        result.error = argv.front() + ": ended by a signal";
    }
    return result;
}

} // namespace zeb
