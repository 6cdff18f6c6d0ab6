/*
 * Checks, on a test X server that xrandr splits into two side-by-side monitors, that the wallpaper
 * preview dialog opened over the main window takes the geometry of the monitor the window is on.
 * SplitScreen is declared after the AppHost, so it is destroyed first, while Qt can still report
 * its screens. Each step that changes the screens or moves the window is followed by WaitFor,
 * which pumps events until Qt sees the change.
 */
#include "fakes/AppHost.h"
#include "fakes/ChildProcess.h"
#include "ui/dialogs/frmWallPrev.h"
#include "ui/frmMain.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace zeb {
namespace {

using namespace std::chrono_literals;

// Runs Qt's event loop before each check so that screen and window changes reach Qt, and gives up
// after ten seconds.
bool WaitFor(const std::function<bool()>& done) {
    return test::PollUntil(
        [&] {
            QCoreApplication::processEvents();
            return done();
        },
        10s);
}

// Splits the shared server's screen into two monitors side by side for one
// test, and gives it back whole afterwards.
class SplitScreen {
  public:
    SplitScreen() {
        const QSize whole = QGuiApplication::primaryScreen()->geometry().size();
        half = whole.width() / 2;
        // Each monitor gets half the width at the full height, in xrandr's width/mm x height/mm +x
        // +y form; Left starts at x 0 and Right at x half.
        const std::string size =
            std::to_string(half) + "/254x" + std::to_string(whole.height()) + "/286+";
        ok = test::RunProgram({"xrandr", "--setmonitor", "Left", size + "0+0", "screen"}) &&
             test::RunProgram(
                 {"xrandr", "--setmonitor", "Right", size + std::to_string(half) + "+0", "none"});
    }
    ~SplitScreen() {
        test::RunProgram({"xrandr", "--delmonitor", "Right"});
        test::RunProgram({"xrandr", "--delmonitor", "Left"});
        // Waits until Qt sees the single screen again, so that the next test starts with the
        // screen whole.
        WaitFor([] { return QGuiApplication::screens().size() == 1; });
    }
    bool ok = false;
    int half = 0;
};

TEST(PreviewMonitorTest, ThePreviewCoversTheMonitorTheMainWindowShowsOn) {
    test::AppHost app;
    SplitScreen split;
    ASSERT_TRUE(split.ok) << "xrandr could not make two monitors";
    ASSERT_TRUE(WaitFor([] { return QGuiApplication::screens().size() == 2; }));
    QScreen* right = nullptr;
    // The right monitor is the one whose left edge is at half.
    for (QScreen* s : QGuiApplication::screens())
        if (s->geometry().x() == split.half)
            right = s;
    ASSERT_NE(right, nullptr);

    frmMain w;
    w.show();
    // A position 100 pixels past the split puts the window on the right monitor.
    w.move(split.half + 100, 100);
    ASSERT_TRUE(WaitFor([&] { return w.screen() == right; }));
    {
        // Scoped so this dialog is gone before the one built after the move.
        frmWallPrev preview(&w);
        EXPECT_EQ(preview.geometry(), right->geometry());
    }
    w.move(100, 100);
    ASSERT_TRUE(WaitFor([&] { return w.screen() != right; }));
    frmWallPrev preview(&w);
    // The primary screen, at the size the host knows it by.
    EXPECT_EQ(preview.geometry(), QRect(0, 0, 1920, 1080));
}

} // namespace
} // namespace zeb
