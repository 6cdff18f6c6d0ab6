#include "core/Model.h"

#include <gtest/gtest.h>

namespace zeb {
namespace {

TEST(Model, ExitSoundFollowsTheTimeBandOfTheHour) {
    struct Case {
        int hour;
        int minute; // the band goes by the hour alone
        SoundEvent expected;
    };
    const Case cases[] = {
        {9, 59, ExitMorning}, {10, 0, ExitNoon},   {19, 59, ExitNoon}, {20, 0, ExitNight},
        {4, 59, ExitNight},   {5, 0, ExitMorning}, {0, 0, ExitNight},  {23, 59, ExitNight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        EXPECT_EQ(ExitSoundFor(c.hour), c.expected);
    }
}

} // namespace
} // namespace zeb
