#include "platform/desktop/SwaybgBackend.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/ProgramSearch.h"
#include "platform/Services.h"
#include "platform/desktop/DesktopTools.h"
#include "platform/desktop/ProcessRunner.h"

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace zeb {

namespace {

const char* const kNoSetterText = "このデスクトップでは壁紙を設定できません！";
const char* const kNoSetterHint = "swaybg をインストールすると設定できるようになります。";
const char* const kNoSetterTitle = "壁紙設定エラー";

// A swaybg that cannot load the picture or finds no layer-shell ends at once; one
// still running after this long has taken the outputs.
constexpr auto kSettleTime = std::chrono::milliseconds(800);

// The process's state letter and start time (clock ticks since boot) from
// /proc/PID/stat; the pair names one process even after its number is reused.
bool ProcessStat(long long pid, char& state, std::string& started) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    fields >> state;
    // The start time is the 22nd field; the state was the 3rd.
    for (int i = 4; i <= 22 && fields >> field; ++i) {
    }
    started = field;
    return !started.empty();
}

bool Running(long long pid) {
    char state = 0;
    std::string started;
    return ProcessStat(pid, state, started) && state != 'Z' && state != 'X';
}

std::string Comm(long long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// The state file is never followed through a link: writing would empty the
// file it points to.
std::string ReadState(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return {};
    char buffer[128];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

void WriteState(const std::string& path, const std::string& text) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    WriteAll(fd, text);
    ::close(fd);
}

} // namespace

SwaybgBackend::SwaybgBackend(std::string stateFile) : m_stateFile(std::move(stateFile)) {}

std::string SwaybgBackend::name() const {
    return "swaybg";
}

bool SwaybgBackend::apply(const WallpaperRequest& request) {
    const std::string swaybg = FindProgram({"swaybg"});
    if (swaybg.empty()) {
        // Every later change would fail the same way; one box says it all.
        if (!m_told) {
            m_told = true;
            ShowMessage(JoinLines(kNoSetterText, kNoSetterHint), kNoSetterTitle,
                        MbOk | MbIconExclamation);
        }
        return fail("swaybg: not found");
    }
    QStringList args = {"-c", QString::fromStdString(HexColor(request.color))};
    if (request.placement != WallpaperPlacement::ColorOnly)
        args << "-i" << QString::fromStdString(request.file);
    args << "-m" << SwaybgMode(request.placement);
    // Every output first gets monitor 1's; each named monitor with a picture of
    // its own then gets that, in the same swaybg.
    for (size_t i = 1; i < request.monitors.size(); ++i) {
        const MonitorWallpaper& m = request.monitors[i];
        if (m.file == request.file || m.monitor.name.empty())
            continue;
        args << "-o" << QString::fromStdString(m.monitor.name) << "-i"
             << QString::fromStdString(m.file) << "-m" << SwaybgMode(request.placement) << "-c"
             << QString::fromStdString(HexColor(request.color));
    }

    // The new one is up before the old one goes, so the desktop never shows bare.
    qint64 pid = 0;
    const auto command = [&] {
        std::vector<std::string> argv = {"swaybg"};
        for (const QString& arg : args)
            argv.push_back(arg.toStdString());
        return CommandText(argv);
    };
    if (!QProcess::startDetached(QString::fromStdString(swaybg), args, QString(), &pid) || pid <= 0)
        return fail(command() + ": could not be started");
    const auto until = std::chrono::steady_clock::now() + kSettleTime;
    while (std::chrono::steady_clock::now() < until) {
        if (!Running(pid))
            return fail(command() + ": ended at once (no such picture, or no layer-shell)");
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }

    const std::string stateFile =
        m_stateFile.empty() ? RuntimeFolder() + "zebrine-swaybg" : m_stateFile;
    long long oldPid = 0;
    std::string oldStarted;
    if (std::istringstream in(ReadState(stateFile)); in >> oldPid >> oldStarted) {
        char state = 0;
        std::string started;
        if (oldPid != pid && ProcessStat(oldPid, state, started) && started == oldStarted &&
            Comm(oldPid) == "swaybg")
            ::kill(static_cast<pid_t>(oldPid), SIGTERM);
    }
    char state = 0;
    std::string started;
    if (ProcessStat(pid, state, started))
        WriteState(stateFile, std::to_string(pid) + ' ' + started + '\n');
    return true;
}

// swaybg's modes: stretch, fill, fit, center, tile, solid_color.
const char* SwaybgMode(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::Tile:
        return "tile";
    case WallpaperPlacement::Stretch:
    case WallpaperPlacement::Span:
        return "stretch";
    case WallpaperPlacement::Center:
        return "center";
    case WallpaperPlacement::ColorOnly:
        break;
    }
    return "solid_color";
}

} // namespace zeb
