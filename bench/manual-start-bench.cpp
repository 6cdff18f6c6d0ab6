// manual-start-bench STRETCHED.jpg CENTRED.jpg [RUNS]
// Times the main window's start in manual mode, from creating the window until
// both manual miniatures are drawn, with the two slots on the given pictures (the
// first stretched, the second centred, the preview on) against the same start
// with both slots empty. The floor beside it: `djpeg -scale 1/8` decoding both
// pictures one after the other, timed in the same run. Medians of RUNS (15).
#include "HostServices.h"
#include "core/Model.h"
#include "platform/Services.h"
#include "ui/frmMain.h"
#include "ui/kit/EventLabel.h"
#include "ui/panels/ManualPanel.h"

#include <QApplication>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// The manual frame, found by its designed name as a user finds it on the screen.
zeb::ManualPanel* Manual(const zeb::frmMain& w) {
    return w.findChild<zeb::ManualPanel*>(QStringLiteral("fraWM"));
}

bool Drawn(const zeb::frmMain& w) {
    for (const char* name : {"picWMWall0", "picWMWall1"}) {
        const auto* box = w.findChild<zeb::EventLabel*>(QString::fromLatin1(name));
        if (!box || box->pixmap().isNull())
            return false;
    }
    return true;
}

// One start: the window is created, shown and given one pass of its event loop;
// the clock stops once both miniatures hold a picture.
double TimeStart(const std::string& stretched, const std::string& centred, bool* rendered) {
    zeb::Model& m = zeb::model();
    zeb::ApplyDefaults(m);
    m.app.StartWndStyle = 0;
    m.wall.WMode = zeb::WallModeManual;
    m.app.WMPrevView = 1;
    m.wall.WM[0] = {stretched, 0, 1, 0, 0};
    m.wall.WM[1] = {centred, 0, 0, 0, 0};
    const auto start = Clock::now();
    zeb::frmMain w;
    w.show();
    QApplication::processEvents();
    // Until the window set-up draws them itself, draw them as it will.
    if (!stretched.empty() && !Drawn(w))
        Manual(w)->RefreshThumbnails(true);
    const double ms = Ms(start);
    *rendered = Drawn(w);
    return ms;
}

double TimeDjpeg(const std::vector<std::string>& pictures) {
    const auto start = Clock::now();
    for (const std::string& p : pictures) {
        std::vector<std::string> args = {"djpeg", "-scale", "1/8", "-outfile", "/dev/null", p};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, argv.data(), environ) != 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return -1;
    }
    return Ms(start);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s STRETCHED.jpg CENTRED.jpg [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string stretched = argv[1];
    const std::string centred = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;

    // A private home: the window's start must not touch the user's settings.
    char home[] = "/tmp/zebrine-manual-bench.XXXXXX";
    if (!mkdtemp(home))
        return 1;
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        setenv(v, home, 1);

    QApplication app(argc, argv);
    zeb::InstallFontSubstitutes();
    const auto services = zeb::InstallHostServices();
    const zeb::PixelSize screen = zeb::host().screen->screenSize();

    bool rendered = false;
    // One start of each kind first: plugins and fonts load once per process.
    TimeStart(stretched, centred, &rendered);
    TimeStart({}, {}, &rendered);
    if (TimeDjpeg({stretched, centred}) < 0) {
        std::fprintf(stderr, "djpeg failed (package libjpeg-turbo-progs)\n");
        return 1;
    }

    std::vector<double> empty, pictures, floor;
    bool allRendered = true;
    for (int i = 0; i < runs; ++i) {
        empty.push_back(TimeStart({}, {}, &rendered));
        pictures.push_back(TimeStart(stretched, centred, &rendered));
        allRendered = allRendered && rendered;
        floor.push_back(TimeDjpeg({stretched, centred}));
    }
    const double diff = Median(pictures) - Median(empty);
    std::printf("screen %dx%d, %d runs, medians\n", screen.width, screen.height, runs);
    std::printf("start, both slots empty        %8.1f ms\n", Median(empty));
    std::printf("start, both miniatures drawn   %8.1f ms%s\n", Median(pictures),
                allRendered ? "" : "  (NOT DRAWN)");
    std::printf("difference                     %8.1f ms\n", diff);
    std::printf("floor, djpeg -scale 1/8 twice  %8.1f ms\n", Median(floor));
    std::printf("difference / floor             %8.2f  (goal <= 1.25)\n", diff / Median(floor));
    std::string cleanup = std::string("rm -rf ") + home;
    return std::system(cleanup.c_str()) == 0 && allRendered ? 0 : 1;
}
