#include "e2e/ProgramTest.h"
#include "engine/SunTimes.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

// Last: Xlib defines macros (None, Bool, Status) that clash with the headers above.
#include "fakes/RootWindow.h"

namespace zeb::test {
namespace {

using namespace std::chrono_literals;
using Ms = std::chrono::milliseconds;

// A 24-bit bitmap of one colour as large as the test screen, so the sampled corner shows
// it whether the desktop tiles or centres it.
void WriteSolidBmp(const std::string& path, uint32_t rgb) {
    WriteBmp(path, 1920, 1080, [rgb](int, int) { return rgb; });
}

// A colour the screen does not show already, so its arrival is unmistakable.
uint32_t Unlike(uint32_t colour, uint32_t onScreen) {
    return colour == onScreen ? colour ^ 0x20 : colour;
}

// Reads the screen where no window lies: the bottom-left corner, away from the centred
// main window and the tray at the top right.
class RootProbe {
  public:
    RootProbe() : m_display(XOpenDisplay(nullptr)) {}
    bool ok() const { return m_display != nullptr; }
    uint32_t pixel() {
        Display* d = m_display.get();
        return RootPixel(d, 40, DisplayHeight(d, 0) - 40);
    }
    // Polls until the pixel is one of `wanted`; the time it took, or nothing.
    std::optional<Ms> waitFor(std::initializer_list<uint32_t> wanted, Ms limit) {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < limit) {
            const uint32_t now = pixel();
            for (uint32_t w : wanted)
                if (now == w)
                    return std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - start);
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }

  private:
    DisplayPtr m_display;
};

class ScheduleTest : public ProgramTest {
  protected:
    void SetUp() override {
        if (!SetUpOnTheRootWindow())
            return;
        ASSERT_TRUE(probe.ok());
        pictures = home.root() + "pictures/";
        std::filesystem::create_directories(pictures);
    }

    void WriteIni(const std::string& wall) {
        ProgramTest::WriteIni(
            "[App]\r\nTitleShow=0\r\nStartWndStyle=0\r\nClockView=1\r\nWndFrontView=0\r\n"
            "[Window]\r\nWndPlace=0\r\n" +
            wall);
    }

    std::string pictures;
    RootProbe probe;
};

TEST_F(ScheduleTest, ChangeModeShowsTheDueSlotRightAfterStart) {
    const uint32_t red = Unlike(0xD01020, probe.pixel());
    WriteSolidBmp(pictures + "red.bmp", red);
    // Every slot names the picture, so whichever is due at this hour shows it.
    std::string wall = "[Wall]\r\nWMode=0\r\n[Wall_C]\r\n";
    for (int i = 0; i < 6; ++i)
        wall += "WCFileName" + std::to_string(i) + "=" + pictures + "red.bmp\r\nWCHour" +
                std::to_string(i) + "=" + std::to_string(i * 4) + "\r\nWCPos" + std::to_string(i) +
                "=1\r\n";
    WriteIni(wall);

    auto program = StartProgram();
    ASSERT_FALSE(main.empty());
    const std::optional<Ms> shown = probe.waitFor({red}, 10s);
    ASSERT_TRUE(shown) << "the scheduled picture never reached the root window";
    std::printf("window shown to wallpaper: %lld ms\n", static_cast<long long>(shown->count()));
    End(*program);
}

TEST_F(ScheduleTest, RandomModeChangesTheWallpaperAtTheInterval) {
    const uint32_t before = probe.pixel();
    const uint32_t green = Unlike(0x10C020, before), blue = Unlike(0x1020D0, before);
    WriteSolidBmp(pictures + "green.bmp", green);
    WriteSolidBmp(pictures + "blue.BMP", blue);
    WriteIni("[Wall]\r\nWMode=1\r\n[Wall_R]\r\nWRMode=0\r\nWRInterval=60\r\nWRFolderName=" +
             pictures + "\r\nWRPos0=1\r\nWRFileNum=2\r\n");

    auto program = StartProgram();
    ASSERT_FALSE(main.empty());
    const std::optional<Ms> changed = probe.waitFor({green, blue}, 75s);
    ASSERT_TRUE(changed) << "no change within 75 s";
    std::printf("window shown to first change: %lld ms\n",
                static_cast<long long>(changed->count()));
    // The count runs 0..60 at one tick a second: the change is due at the 61st tick,
    // never before; a loaded machine may only make it later.
    EXPECT_GE(changed->count(), 58'000);
    EXPECT_TRUE(program->running());
    End(*program);
}

// A session that comes back from a suspend: the program was stopped while a slot's
// time came, and once it runs again that slot's picture must show, not the one
// it showed before. (The kernel's SIGSTOP and SIGCONT stand for the freeze and
// the thaw; the clock moves on meanwhile as the real one does.)
TEST_F(ScheduleTest, ChangeModeShowsTheSlotThatCameDueWhileTheProgramWasStopped) {
#if defined(__SANITIZE_ADDRESS__)
    // It waits for a minute of the wall clock and tests no memory the plain run
    // does not: the sanitized run is spared the wait.
    GTEST_SKIP() << "run by the plain build";
#endif
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The next slot a minute or two ahead, never past midnight, and never so
    // close that it comes due before the program is stopped.
    if (local.tm_hour == 23 && local.tm_min >= 57)
        GTEST_SKIP() << "too close to midnight for a slot later today";
    const int ahead = local.tm_sec >= 40 ? 2 : 1;
    const int slotMinutes = local.tm_hour * 60 + local.tm_min + ahead;
    const uint32_t before = probe.pixel();
    const uint32_t red = Unlike(0xD01020, before), blue = Unlike(0x1020D0, before);
    WriteSolidBmp(pictures + "red.bmp", red);
    WriteSolidBmp(pictures + "blue.bmp", blue);
    const int tomorrow = (local.tm_wday + 1) % 7 + 1;
    std::string wall = "[Wall]\r\nWMode=0\r\n[Wall_C]\r\n"
                       "WCFileName0=" +
                       pictures + "red.bmp\r\nWCDay0=0\r\nWCHour0=0\r\nWCMin0=0\r\nWCPos0=1\r\n" +
                       "WCFileName1=" + pictures +
                       "blue.bmp\r\nWCDay1=0\r\nWCHour1=" + std::to_string(slotMinutes / 60) +
                       "\r\nWCMin1=" + std::to_string(slotMinutes % 60) + "\r\nWCPos1=1\r\n";
    // The others only on another day, so they never come due here.
    for (int i = 2; i < 6; ++i)
        wall += "WCFileName" + std::to_string(i) + "=\r\nWCDay" + std::to_string(i) + "=" +
                std::to_string(tomorrow) + "\r\n";
    WriteIni(wall);

    auto program = StartProgram();
    ASSERT_FALSE(main.empty());
    ASSERT_TRUE(probe.waitFor({red}, 10s)) << "the slot due at the start never showed";
    program->signal(SIGSTOP);
    // Until the slot's minute has begun, with a second to spare.
    local.tm_hour = slotMinutes / 60;
    local.tm_min = slotMinutes % 60;
    local.tm_sec = 1;
    const std::time_t due = std::mktime(&local);
    while (std::time(nullptr) < due)
        std::this_thread::sleep_for(200ms);
    EXPECT_EQ(probe.pixel(), red) << "a stopped program changed the wallpaper";
    program->signal(SIGCONT);
    EXPECT_TRUE(probe.waitFor({blue}, 15s))
        << "the slot that came due while the program was stopped never showed";
    EXPECT_TRUE(program->running());
    End(*program);
}

// A June evening in Tokyo under a faked clock: the day slot's picture before
// sunset, the sunset slot's from the minute of sunset on.
TEST_F(ScheduleTest, SunsetSlotShowsItsPictureAtSunsetAndTheDaySlotBefore) {
    if (IsSkipped())
        return;
    // libfaketime under the program itself, so the program is the process the test
    // ends, not a wrapper around it.
    const char* const library = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
    if (!std::filesystem::exists(library))
        GTEST_SKIP() << "needs faketime";
#if defined(__SANITIZE_ADDRESS__)
    // A sanitized program refuses to start with another library preloaded before
    // its runtime; the plain build runs this test.
    GTEST_SKIP() << "libfaketime cannot be preloaded under AddressSanitizer";
#endif
    const ScopedEnv zone("TZ", "Asia/Tokyo");
    tzset();
    const SunDay june = SunTimesOn(2026, 6, 21, {35.65, 139.74});
    ASSERT_TRUE(june.set);
    const int sunset = *june.set;

    const uint32_t before = probe.pixel();
    const uint32_t day = Unlike(0x30A040, before);
    const uint32_t night = Unlike(0x202070, before);
    WriteSolidBmp(pictures + "day.bmp", day);
    WriteSolidBmp(pictures + "night.bmp", night);
    ProgramTest::WriteIni(
        "[App]\r\nTitleShow=0\r\nStartWndStyle=0\r\nClockView=1\r\nWndFrontView=0\r\n"
        "SunLat=35.65\r\nSunLon=139.74\r\n[Window]\r\nWndPlace=0\r\n[Wall]\r\nWMode=0\r\n"
        "[Wall_C]\r\n"
        "WCFileName0=" +
        pictures +
        "day.bmp\r\nWCHour0=6\r\nWCPos0=1\r\n"
        "WCFileName1=" +
        pictures +
        "night.bmp\r\nWCHour1=19\r\nWCPos1=1\r\nWCSun1=2\r\n"
        "WCHour2=23\r\nWCMin2=57\r\nWCHour3=23\r\nWCMin3=58\r\nWCHour4=23\r\n"
        "WCMin4=59\r\nWCHour5=23\r\nWCMin5=59\r\n");

    // Twenty seconds before the minute of sunset; the program's timers keep the
    // real pace, only the wall clock is moved.
    char start[32];
    std::snprintf(start, sizeof start, "@2026-06-21 %02d:%02d:40", (sunset - 1) / 60,
                  (sunset - 1) % 60);
    std::unique_ptr<ChildProcess> program;
    {
        const ScopedEnv fake("FAKETIME", start);
        const ScopedEnv monotonic("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        const ScopedEnv preload("LD_PRELOAD", library);
        program = Launch();
    }
    ASSERT_TRUE(program->started());
    main = WaitForWindow("^Zebrine Version1\\.5$", 20s, false);
    ASSERT_FALSE(main.empty());
    EXPECT_TRUE(probe.waitFor({day}, 15s)) << "the day slot was not shown before sunset";
    EXPECT_TRUE(probe.waitFor({night}, 60s)) << "the sunset slot was not shown after sunset";
    End(*program);
}

} // namespace
} // namespace zeb::test
