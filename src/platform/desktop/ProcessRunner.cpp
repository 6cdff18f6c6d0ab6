#include "platform/desktop/ProcessRunner.h"

#include "platform/AtomicFile.h"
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

using Fd = UniqueFd;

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

// The last line a tool wrote to standard error, which is where tools put the
// reason they give up (gsettings: "No such schema", xfconf-query: "Property ...
// does not exist"); what came before it is usually chatter.
std::string LastLine(const std::string& text) {
    size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos)
        return {};
    size_t begin = text.find_last_of('\n', end);
    begin = begin == std::string::npos ? 0 : begin + 1;
    return text.substr(begin, end + 1 - begin);
}

// Keeps the end of what a tool writes to standard error: enough for its last line,
// however much it chatters before.
void KeepTail(std::string& kept, const char* data, size_t size) {
    constexpr size_t kKept = 4096;
    kept.append(data, size);
    if (kept.size() > 2 * kKept)
        kept.erase(0, kept.size() - kKept);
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
        result.error = "not found";
        return result;
    }
    int outFds[2];
    if (::pipe2(outFds, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    Fd readEnd(outFds[0]), writeEnd(outFds[1]);
    int errFds[2];
    if (::pipe2(errFds, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    Fd errorEnd(errFds[0]), errorWriteEnd(errFds[1]);

    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO);
    // Desktop tools chatter on stderr (deprecation notes, missing schemas); the
    // exit code is what decides, and the chatter's last line says why it failed.
    posix_spawn_file_actions_adddup2(actions.get(), errorWriteEnd.get(), STDERR_FILENO);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, program.c_str(), actions.get(), nullptr, args.data(), environ);
    writeEnd.reset();
    errorWriteEnd.reset();
    if (rc != 0) {
        result.error = std::strerror(rc);
        return result;
    }
    result.started = true;

    // Wait for the tool to end, not for the end of its output: a tool may leave a
    // daemon behind (pcmanfm starts the desktop when none runs) that keeps the pipes.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    std::string errorText;
    Fd* const ends[2] = {&readEnd, &errorEnd};
    bool open[2] = {true, true};
    // Reads what one pipe holds; false once it is closed.
    const auto take = [&](int which) {
        ssize_t got = ::read(ends[which]->get(), buffer, sizeof buffer);
        if (got > 0) {
            if (which == 0)
                result.output.append(buffer, static_cast<size_t>(got));
            else
                KeepTail(errorText, buffer, static_cast<size_t>(got));
            return true;
        }
        return got < 0 && errno == EINTR;
    };
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0) {
            result.error = std::strerror(errno);
            return result;
        }
        if (done == pid)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            Reap(pid, true);
            result.timedOut = true;
            result.error = "no answer in " + std::to_string(limit.count()) + " ms";
            return result;
        }
        pollfd p[2];
        int which[2];
        nfds_t count = 0;
        for (int i = 0; i < 2; ++i) {
            if (open[i]) {
                p[count] = {ends[i]->get(), POLLIN, 0};
                which[count++] = i;
            }
        }
        if (count == 0) {
            ::poll(nullptr, 0, 1); // both pipes closed: the exit is a moment away
            continue;
        }
        const int wait = static_cast<int>(std::min<long long>(left.count(), 10));
        if (::poll(p, count, wait) <= 0)
            continue;
        for (nfds_t i = 0; i < count; ++i) {
            if (p[i].revents != 0 && !take(which[i]))
                open[which[i]] = false;
        }
    }
    // What the tool wrote before it ended is still in the pipes; a daemon it left
    // behind may go on writing, so take only what is there now, and at most a
    // megabyte of each.
    for (int i = 0; i < 2; ++i) {
        for (int reads = 0; open[i] && reads < 256; ++reads) {
            pollfd p{ends[i]->get(), POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0 || !take(i))
                break;
        }
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
        if (result.exitCode != 0) {
            result.error = "exit code " + std::to_string(result.exitCode);
            const std::string said = LastLine(errorText);
            if (!said.empty())
                result.error += ": " + said;
        }
    } else {
        result.error = "ended by signal " + std::to_string(WTERMSIG(status));
    }
    return result;
}

std::string CommandText(const std::vector<std::string>& argv) {
    constexpr size_t kLongest = 120;
    std::string text;
    for (const std::string& arg : argv) {
        std::string shown = arg.size() > kLongest ? arg.substr(0, kLongest) + "..." : arg;
        for (char& c : shown) {
            if (c == '\n' || c == '\r' || c == '\t')
                c = ' ';
        }
        if (!text.empty())
            text += ' ';
        if (shown.empty() || shown.find(' ') != std::string::npos)
            text += '"' + shown + '"';
        else
            text += shown;
    }
    return text;
}

} // namespace zeb
