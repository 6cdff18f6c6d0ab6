#include "platform/screens/UserActivation.h"

#include <QGuiApplication>
#include <QWindow>
#include <gtest/gtest.h>

// Xlib's macros (None, Bool, Status) break other headers: it comes last.
// clang-format off
#include "fakes/RootWindow.h"
#include <X11/Xatom.h>
// clang-format on

// This test plays the window manager on the test's X server: it says it takes
// _NET_ACTIVE_WINDOW and reads the requests that reach the root window.
namespace zeb {
namespace {

class UserActivationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs the X server that the test command starts";
        manager.reset(XOpenDisplay(nullptr));
        ASSERT_NE(manager, nullptr);
        root = DefaultRootWindow(manager.get());
        supported = XInternAtom(manager.get(), "_NET_SUPPORTED", False);
        active = XInternAtom(manager.get(), "_NET_ACTIVE_WINDOW", False);
        XSelectInput(manager.get(), root, SubstructureRedirectMask | PropertyChangeMask);
        XSync(manager.get(), False);
    }

    void TearDown() override {
        if (!manager)
            return;
        XDeleteProperty(manager.get(), root, supported);
        XSync(manager.get(), False);
    }

    void Announce(Atom atom) {
        XChangeProperty(manager.get(), root, supported, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&atom), 1);
        XEvent event;
        XWindowEvent(manager.get(), root, PropertyChangeMask, &event);
        announcedAt = event.xproperty.time;
    }

    test::DisplayPtr manager;
    Window root = 0;
    Atom supported = 0, active = 0;
    Time announcedAt = 0;
};

TEST_F(UserActivationTest, AsksTheManagerAsAPagerWithTheServersTimeNow) {
    Announce(active);
    QWindow window;
    window.create();
    ASSERT_TRUE(ActivateForUser(&window, {}));

    XEvent event;
    do
        XNextEvent(manager.get(), &event);
    while (event.type != ClientMessage || event.xclient.message_type != active);
    EXPECT_EQ(event.xclient.window, static_cast<Window>(window.winId()));
    EXPECT_EQ(event.xclient.data.l[0], 2) << "not marked as from a pager";
    // Taken after the manager started, so not older than the user's last click.
    const Time sent = static_cast<Time>(event.xclient.data.l[1]);
    EXPECT_GE(sent, announcedAt);
}

TEST_F(UserActivationTest, LeavesItToTheToolkitWhereTheManagerTakesNoSuchRequest) {
    Announce(XInternAtom(manager.get(), "_NET_WM_STATE", False));
    QWindow window;
    window.create();
    EXPECT_FALSE(ActivateForUser(&window, {}));
    EXPECT_FALSE(ActivateForUser(nullptr, {}));
}

} // namespace
} // namespace zeb
