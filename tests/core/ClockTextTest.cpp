/*
 * Checks the text built from a sampled clock stamp and the countdown text. The first test installs
 * a manual clock as the host's clock and goes through SampleClockNow, so the formatting reads
 * model().run.ClockNow.
 */
#include "engine/ClockText.h"

#include "engine/RandomRotation.h"
#include "fakes/Fakes.h"

#include <gtest/gtest.h>

using namespace zeb;

TEST(ClockText, FormatsDateWeekdayAndTimeWithLeadingZeros) {
    struct Case {
        int y, mo, d, h, mi, s;
        const char* text;
    };
    const Case cases[] = {
        {1998, 11, 16, 9, 5, 7, "1998/11/16 (Mon) 09:05:07"},
        {1998, 11, 17, 0, 0, 0, "1998/11/17 (Tue) 00:00:00"},
        {2000, 1, 1, 23, 59, 59, "2000/01/01 (Sat) 23:59:59"},
        {2026, 12, 13, 12, 30, 45, "2026/12/13 (Sun) 12:30:45"},
    };
    test::ManualClock clock;
    ScopedHost scoped({.clock = &clock});
    for (const Case& c : cases) {
        clock.set(c.y, c.mo, c.d, c.h, c.mi, c.s);
        SampleClockNow();
        EXPECT_EQ(ClockText(model().run.ClockNow), c.text);
    }
}

TEST(ClockText, CountdownUsesFullWidthDigits) {
    // The count is written as given, with no padding: 120 gives three digits and 9 gives one.
    EXPECT_EQ(CountdownText(120), "あと１２０秒");
    EXPECT_EQ(CountdownText(60), "あと６０秒");
    EXPECT_EQ(CountdownText(9), "あと９秒");
}
