/*
 * Checks that EndSignals turns SIGTERM, SIGHUP and SIGINT into received emissions that arrive only
 * once the Qt event loop runs, in the order raised, and that its destruction puts each default
 * disposition back.
 */
#include "platform/startup/EndSignals.h"

#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace zeb {
namespace {

TEST(EndSignalsTest, EachEndSignalArrivesOnTheEventLoopAndItsDefaultComesBack) {
    {
        EndSignals ends;
        ASSERT_TRUE(ends.installed());
        std::vector<int> heard;
        QObject::connect(&ends, &EndSignals::received, [&](int signo) { heard.push_back(signo); });
        for (int signo : {SIGTERM, SIGHUP, SIGINT})
            ASSERT_EQ(raise(signo), 0); // the process lives on: only a byte is written
        EXPECT_TRUE(heard.empty()) << "the handler must not act inside the signal";
        // qWaitFor spins the event loop for up to five seconds, and the emissions can only be
        // delivered there.
        EXPECT_TRUE(QTest::qWaitFor([&] { return heard.size() == 3; }, 5000));
        EXPECT_EQ(heard, (std::vector<int>{SIGTERM, SIGHUP, SIGINT}));
    }
    // The inner block has ended and ends with it, so each signal must be back at SIG_DFL.
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction now {};
        ASSERT_EQ(sigaction(signo, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signo;
    }
}

} // namespace
} // namespace zeb
