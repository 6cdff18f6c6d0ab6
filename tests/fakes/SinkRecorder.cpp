/*
 * Records the null sink's monitor with parec into a temporary file. stop() then turns the raw
 * little-endian 16-bit samples into m_samples, and the measurements judge them in 20 ms windows. A
 * window is audible when any sample exceeds 1000 in size, and it belongs to a frequency when a
 * Goertzel filter finds more than half its energy there. stop() must run before audibleMs() or
 * audibleMsAt(), which see no samples until then. WriteTone makes matching WAVE files, and the
 * pactl helpers probe the sound server.
 */
#include "fakes/SinkRecorder.h"

#include "fakes/ChildProcess.h"
#include "fakes/Fakes.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <numbers>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace zeb::test {

namespace {

constexpr int kRate = 44100;
// 44100 / 50 = 882 samples per window, which is why the counts multiply by 20.
constexpr int kWindow = kRate / 50; // 20 ms

// mkstemp creates the file to reserve the name. The descriptor is closed at once because parec's
// stdout opens the path again.
std::string TempPath(const char* stem) {
    std::string templ = (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
    int fd = mkstemp(templ.data());
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    close(fd);
    return templ;
}

// Starts argv with its standard output going to outFile; -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& outFile) {
    // posix_spawnp wants a null-terminated char* array. The pointers borrow argv's strings, which
    // outlive the call.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // Any non-zero return means no child, and pid is forced to -1 so the caller can test one
    // value.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool IsAudible(const short* w) {
    for (int i = 0; i < kWindow; ++i)
        if (std::abs(w[i]) > 1000)
            return true;
    return false;
}

// The share of the window's energy that lies at one frequency (Goertzel).
double ShareAt(const short* w, double frequency) {
    // k = 2cos(2πf/rate). After the loop, s1 and s2 give the squared magnitude at f without a full
    // transform.
    const double k = 2 * std::cos(2 * std::numbers::pi * frequency / kRate);
    double s1 = 0, s2 = 0, energy = 0;
    for (int i = 0; i < kWindow; ++i) {
        const double x = w[i];
        const double s = x + k * s1 - s2;
        s2 = s1;
        s1 = s;
        energy += x * x;
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    // A sine at exactly f over whole cycles gives a power equal to energy * N / 2, so its share is
    // 1. A silent window returns 0 instead of dividing by zero.
    return energy > 0 ? power / (energy * kWindow / 2) : 0;
}

} // namespace

// Polls 250 × 20 ms = 5 s for the file to grow, so a sound played next is not missed. If the file
// never grows, it throws.
SinkRecorder::SinkRecorder() : m_file(TempPath("zebrec")) {
    m_pid = Spawn({"parec", "-d", "nullsink.monitor", "--raw", "--format=s16le", "--channels=1",
                   "--rate=44100", "--latency-msec=20"},
                  m_file);
    if (m_pid < 0)
        throw std::runtime_error("parec could not start");
    for (int n = 0; n < 250; ++n) {
        std::error_code ec;
        if (std::filesystem::file_size(m_file, ec) > 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("parec recorded nothing");
}

SinkRecorder::~SinkRecorder() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove(m_file, ec);
}

void SinkRecorder::stop() {
    if (m_pid <= 0)
        return;
    // After the pause, SIGTERM ends parec and waitpid reaps it, so the file is complete before it
    // is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    // With m_pid at -1, a second stop() and the destructor skip the kill.
    m_pid = -1;
    const std::string bytes = ReadBytes(m_file);
    // An odd trailing byte is dropped. The low byte comes first, so 0x18 then 0xFC gives 0xFC18,
    // which is -1000.
    m_samples.resize(bytes.size() / 2);
    for (size_t i = 0; i < m_samples.size(); ++i)
        m_samples[i] = static_cast<short>(static_cast<uint8_t>(bytes[2 * i]) |
                                          (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
}

int SinkRecorder::audibleMs() const {
    int windows = 0;
    // Only whole windows count. For example, 2000 samples hold two windows of 882, so at most 40
    // ms.
    for (size_t at = 0; at + kWindow <= m_samples.size(); at += kWindow)
        windows += IsAudible(&m_samples[at]);
    return windows * 20;
}

int SinkRecorder::audibleMsAt(double frequency) const {
    int windows = 0;
    for (size_t at = 0; at + kWindow <= m_samples.size(); at += kWindow)
        windows += IsAudible(&m_samples[at]) && ShareAt(&m_samples[at], frequency) > 0.5;
    return windows * 20;
}

void WriteTone(const std::string& path, double frequency, int milliseconds) {
    // For example, 500 ms gives 22050 samples and 44100 data bytes. The RIFF size, 36 + dataBytes,
    // covers everything after the RIFF header's first 8 bytes.
    const uint32_t samples = static_cast<uint32_t>(kRate) * milliseconds / 1000;
    const uint32_t dataBytes = samples * 2;
    std::string out;
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&out](uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    // Byte rate is the sample rate times 2 bytes per mono sample. Block align 2 and 16 bits follow
    // from the same layout.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(
            static_cast<int16_t>(16000 * std::sin(2 * std::numbers::pi * frequency * i / kRate))));
    WriteBytes(path, out);
}

bool SoundServerRunning() {
    // Fails without running pactl when PULSE_SERVER is unset.
    return std::getenv("PULSE_SERVER") && RunProgram({"pactl", "info"});
}

bool WaitForSinkInputs(bool present) {
    // A failed pactl run never counts as an empty listing. Any listed line means streams are
    // playing.
    for (int n = 0; n < 250; ++n) {
        std::string listing;
        if (RunProgram({"pactl", "list", "short", "sink-inputs"}, &listing) &&
            listing.empty() != present)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace zeb::test
