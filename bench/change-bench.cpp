// change-bench PICTURE_A PICTURE_B tile|center|stretch
// The running program's change: one process that stays, as the program does, and
// sets the wallpaper again and again through its own ApplyWallpaper, the work
// surfaces and the root-window setter, alternating between the two pictures.
// Each line read from standard input makes one change; for each it prints
//   wall_ms cpu_ms screen_ms peak_kb
// the wall time of the call, the process's CPU time in it (every thread), the
// time from the start of the call until a second X client saw the root's
// _XROOTPMAP_ID change, and the process's peak resident memory so far.
// It ends at the end of its input. bench/compare-change.sh drives it.
#include "BenchHost.h"
#include "engine/WallpaperApplier.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Another client on its own connection, as a pseudo-transparent terminal or a
// compositor is: it learns of a new wallpaper when the root's pixmap property
// changes, which the setter does once the pixmap is complete on the server.
class RootWatcher {
  public:
    bool start() {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return false;
        m_atom = XInternAtom(m_display, "_XROOTPMAP_ID", False);
        XSelectInput(m_display, DefaultRootWindow(m_display), PropertyChangeMask);
        XSync(m_display, False);
        m_thread = std::thread([this] { run(); });
        return true;
    }
    ~RootWatcher() {
        if (!m_thread.joinable())
            return;
        m_stop = true;
        m_thread.join();
        XCloseDisplay(m_display);
    }
    // The number of changes seen so far.
    unsigned seen() {
        std::lock_guard lock(m_mutex);
        return m_count;
    }
    // Waits for the change after `before` and tells when it was seen; false if
    // none came within a few seconds.
    bool waitPast(unsigned before, Clock::time_point& when) {
        std::unique_lock lock(m_mutex);
        if (!m_seen.wait_for(lock, std::chrono::seconds(5), [&] { return m_count > before; }))
            return false;
        when = m_when;
        return true;
    }

  private:
    void run() {
        pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
        while (!m_stop) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != PropertyNotify || event.xproperty.atom != m_atom ||
                    event.xproperty.state != PropertyNewValue)
                    continue;
                const Clock::time_point now = Clock::now();
                std::lock_guard lock(m_mutex);
                // The setter changes the property once a wallpaper.
                ++m_count;
                m_when = now;
                m_seen.notify_all();
            }
            // A short wait, so that the end of the run is noticed.
            poll(&connection, 1, 100);
        }
    }

    Display* m_display = nullptr;
    Atom m_atom = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_seen;
    unsigned m_count = 0;
    Clock::time_point m_when;
    std::atomic<bool> m_stop = false;
};

double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PICTURE_A PICTURE_B tile|center|stretch\n", argv[0]);
        return 2;
    }
    uint8_t position = 0, stretch = 0;
    if (!bench::ParsePlacement(argv[3], position, stretch))
        return 2;
    const std::string pictures[2] = {argv[1], argv[2]};

    // Set up as apply-bench is, once for the life of the process.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    bench::BenchHost host(display);
    bench::CheckedDesktop& checked = host.checked;

    RootWatcher watcher;
    if (!watcher.start()) {
        std::fprintf(stderr, "cannot open a second X connection\n");
        return 1;
    }

    std::string line;
    for (unsigned change = 0; std::getline(std::cin, line); ++change) {
        const unsigned before = watcher.seen();
        checked.done = false;
        const double cpuStart = ProcessCpuMs();
        const Clock::time_point start = Clock::now();
        zeb::ApplyWallpaper({pictures[change % 2], position, {.Stretch = stretch}});
        const Clock::time_point end = Clock::now();
        const double cpu = ProcessCpuMs() - cpuStart;
        if (!checked.done) {
            host.reportFailure();
            return 1;
        }
        Clock::time_point shown;
        if (!watcher.waitPast(before, shown)) {
            std::fprintf(stderr, "no other client saw the root's pixmap change\n");
            return 1;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%.3f %.3f %.3f %ld\n", Ms(end - start), cpu, Ms(shown - start),
                    usage.ru_maxrss);
        std::fflush(stdout);
    }
    return 0;
}
