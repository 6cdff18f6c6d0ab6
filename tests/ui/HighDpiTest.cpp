#include "fakes/AppHost.h"
#include "fakes/ChildProcess.h"
#include "ui/frmMain.h"

#include <QImage>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace zeb {
namespace {

// Run in a process of its own, at the scale factor that process was started
// with: prints the main window's size and the "終了" button's place, both in
// device pixels, and whether the window shows the button's own picture there.
TEST(HighDpiProbe, MeasureTheMainWindow) {
    if (!std::getenv("ZEB_SCALE_PROBE"))
        GTEST_SKIP() << "runs only in the scale test's own processes";
    test::AppHost app;
    frmMain w;
    w.show();
    const qreal ratio = w.devicePixelRatioF();
    const QImage window = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto* button = w.findChild<QPushButton*>("cmdEnd");
    ASSERT_NE(button, nullptr);
    const QPoint inClient = button->mapTo(w.centralWidget(), QPoint(0, 0));
    const QPoint inWindow = button->mapTo(&w, QPoint(0, 0));
    const QImage alone = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The label and its text, inside the bevel the parent's background shows through.
    const QRect inner = QRect(QPoint(0, 0), alone.size()).adjusted(4, 4, -4, -4);
    const bool same =
        window.copy(inner.translated((QPointF(inWindow) * ratio).toPoint())) == alone.copy(inner);
    std::printf("window %d %d\ncontrol %d %d %d %d %d\n", window.width(), window.height(),
                int(inClient.x() * ratio), int(inClient.y() * ratio), alone.width(), alone.height(),
                same ? 1 : 0);
}

struct Measured {
    int windowW = 0, windowH = 0;
    QRect control;
    int same = 0;
    std::string report; // what the probe said, for a failure's message
};

Measured MeasureAt(const char* scale) {
    test::ScopedEnv factor("QT_SCALE_FACTOR", scale);
    test::ScopedEnv probe("ZEB_SCALE_PROBE", "1");
    test::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    // GoogleTest stops in a folder that is gone (an earlier test may have run
    // in one), so the probe starts in one that stays; ours is put back after.
    const int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (::chdir("/") != 0)
        return {};
    test::ChildProcess child({"/proc/self/exe", "--gtest_filter=HighDpiProbe.*"}, true);
    if (here >= 0) {
        (void)::fchdir(here);
        ::close(here);
    }
    const std::optional<int> status = child.waitFor(std::chrono::seconds(60));
    const std::string out = child.output();
    Measured m;
    m.report = "exit " + (status ? std::to_string(*status) : std::string("none")) + ": " + out;
    std::istringstream lines(out);
    for (std::string word; lines >> word;) {
        if (word == "window") {
            lines >> m.windowW >> m.windowH;
        } else if (word == "control") {
            int x, y, w, h;
            lines >> x >> y >> w >> h >> m.same;
            m.control = QRect(x, y, w, h);
        }
    }
    return m;
}

// At a scale factor of 2 the windows keep their layout, twice as large in
// device pixels, and draw their text at that resolution.
TEST(HighDpiTest, TheMainWindowDoublesInProportionAtScaleTwo) {
    if (std::getenv("ZEB_SCALE_PROBE"))
        GTEST_SKIP();
    const Measured one = MeasureAt("1"), two = MeasureAt("2");
    ASSERT_GT(one.windowW, 0) << "the probe at scale 1 measured nothing; " << one.report;
    ASSERT_GT(two.windowW, 0) << "the probe at scale 2 measured nothing; " << two.report;
    EXPECT_NEAR(two.windowW, 2 * one.windowW, 1);
    EXPECT_NEAR(two.windowH, 2 * one.windowH, 1);
    // "終了" at 7440, 4320 twips, 1335 x 375: 496, 288, 89 x 25 pixels.
    EXPECT_EQ(one.control, QRect(496, 288, 89, 25));
    EXPECT_EQ(two.control, QRect(992, 576, 178, 50));
    EXPECT_EQ(one.same, 1);
    EXPECT_EQ(two.same, 1) << "the window does not show the button where it stands";
}

} // namespace
} // namespace zeb
