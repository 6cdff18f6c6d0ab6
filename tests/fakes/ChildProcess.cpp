/*
 * Spawns and tracks child processes for the tests, and builds the polling helpers that drive X
 * tools. ChildProcess spawns with stdin from /dev/null, optionally silences stderr, and can
 * capture stdout through a non-blocking pipe that drain empties; running reaps the child without
 * blocking and caches its exit code, which waitFor, signal and the destructor rely on. RunProgram
 * and RunForOutput wrap a short-lived captured child, and PollUntil, RepeatUntil, WaitForWindow,
 * Mapped and PressKey build retry loops over xdotool on top of them.
 */
#include "fakes/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace zeb::test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool captureOutput, bool quiet) {
    // An empty argv spawns nothing.
    if (argv.empty())
        return;
    std::vector<char*> args;
    // posix_spawnp takes non-const pointers; the strings in argv outlive the call.
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int pipeFds[2] = {-1, -1};
    // Both pipe ends are close-on-exec, but the dup2 copy onto fd 1 is not, so the child keeps
    // only its stdout; if pipe2 fails, output is not captured and the child inherits stdout.
    if (captureOutput && pipe2(pipeFds, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        m_outFd = pipeFds[0];
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the write end so reads reach end-of-file once the child closes its stdout.
    if (pipeFds[1] >= 0)
        close(pipeFds[1]);
    // Non-blocking, so drain returns when the pipe is momentarily empty instead of hanging.
    if (m_outFd >= 0)
        fcntl(m_outFd, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    if (running()) {
        kill(m_pid, SIGKILL);
        int status = 0;
        // Reaps the killed child, retrying when a signal interrupts the wait, so no zombie is
        // left.
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (m_outFd >= 0)
        close(m_outFd);
}

bool ChildProcess::running() {
    // A cached status means the child was already reaped; waiting again would fail or could hit a
    // reused pid.
    if (m_pid <= 0 || m_status)
        return false;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == 0)
        return true;
    if (r == m_pid)
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    else
        m_status = -1;
    return false;
}

void ChildProcess::signal(int signo) {
    if (running())
        kill(m_pid, signo);
}

std::optional<int> ChildProcess::waitFor(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Draining while waiting keeps a chatty child from blocking on a full pipe; nullopt means the
    // limit passed with the child still alive.
    while (running()) {
        drain(false);
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return m_status;
}

void ChildProcess::drain(bool untilEof) {
    if (m_outFd < 0)
        return;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(m_outFd, buf, sizeof buf);
        if (n > 0) {
            m_output.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Only when draining to the end does an empty pipe get up to a second's wait for more;
        // end-of-file (n == 0) and other errors return.
        if (n < 0 && errno == EAGAIN && untilEof) {
            pollfd p{m_outFd, POLLIN, 0};
            if (poll(&p, 1, 1000) > 0)
                continue;
        }
        return;
    }
}

std::string ChildProcess::output() {
    // Once the child has exited, reads to end-of-file so nothing still in the pipe is lost; while
    // it runs, takes only what is there.
    drain(!running());
    return m_output;
}

bool RunProgram(const std::vector<std::string>& argv, std::string* output,
                std::chrono::milliseconds limit) {
    ChildProcess tool(argv, true, true);
    // Success needs a started tool that exits with status 0 within the limit; on failure the
    // output is dropped, so a failed search reads as empty.
    const bool ok = tool.started() && tool.waitFor(limit) == std::optional<int>(0);
    if (output)
        *output = ok ? tool.output() : std::string();
    return ok;
}

std::string RunForOutput(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
    std::string output;
    // The success flag is ignored: an empty result stands for both failure and no output.
    RunProgram(argv, &output, limit);
    return output;
}

bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // done is checked at least once even with a zero limit, as the exit-question check with 0ms
    // relies on.
    do {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

bool RepeatUntil(const std::function<void()>& act, const std::function<bool()>& done, int attempts,
                 std::chrono::milliseconds each) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        act();
        // Each attempt acts once, then polls for up to `each` before acting again.
        if (PollUntil(done, each))
            return true;
    }
    return false;
}

std::string WaitForWindow(const std::string& name, std::chrono::milliseconds limit,
                          bool visibleOnly) {
    std::vector<std::string> search = {"xdotool", "search"};
    if (visibleOnly)
        search.push_back("--onlyvisible");
    search.insert(search.end(), {"--name", name});
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A zero limit still runs one search; only the first id, up to the first newline, is returned.
    do {
        const std::string ids = RunForOutput(search);
        if (!ids.empty())
            return ids.substr(0, ids.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

bool Mapped(const std::string& name) {
    // The name is passed to xdotool's --name match, so callers anchor it with ^ and $ when they
    // need an exact title.
    return !RunForOutput({"xdotool", "search", "--onlyvisible", "--name", name}).empty();
}

void PressKey(const std::string& window, const std::string& key) {
    RunForOutput({"xdotool", "key", "--window", window, key});
    RunForOutput({"xdotool", "keyup", key});
}

} // namespace zeb::test
