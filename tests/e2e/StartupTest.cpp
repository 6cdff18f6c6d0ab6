/*
 * End-to-end checks of start-up and shutdown: each test starts the program through ProgramTest's
 * helpers, ends it, then reads the INI file it left behind. Names reduces a file to its section
 * and key order, ExpectedNames builds the full order a first run must write, and ValueOf pulls one
 * key's raw bytes, so tests compare layout and values without parsing the format. The run counter
 * CarryNum links the tests: a run ended normally, by hangup, by interrupt or with the exit
 * question open is expected to raise it by exactly one, and a refused second instance must leave
 * it unchanged.
 */
#include "e2e/ProgramTest.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace zeb::test {
namespace {

using namespace std::chrono_literals;

// Repeats are harmless here: a closed box ignores keys and a modal box blocks
// clicks on the window under it.
bool RepeatKeys(const std::function<void()>& act, const std::function<bool()>& done) {
    // Up to 15 presses, each followed by up to one second of polling `done`; returns true as soon
    // as `done` holds, false after the fifteenth try fails.
    return RepeatUntil(act, done, 15, 1s);
}

// Section and key names of an INI file in the order they appear.
std::vector<std::string> Names(const std::string& ini) {
    std::vector<std::string> names;
    std::istringstream in(ini);
    std::string line;
    while (std::getline(in, line)) {
        // Dropping a trailing carriage return makes CRLF and LF files give the same names.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // A section header is kept whole with its brackets; any other line yields the text before
        // its first '=', or the whole line when it has none, since substr with npos runs to the
        // end.
        names.push_back(line[0] == '[' ? line : line.substr(0, line.find('=')));
    }
    return names;
}

// The exact order a fresh first run must write: fixed App and Window keys, nine sound slots, six
// change-mode slots of eight keys each, the random and Wall_Rg keys, then two manual slots of five
// keys.
std::vector<std::string> ExpectedNames() {
    std::vector<std::string> n = {
        "[App]",    "CarryNum",   "PEditerPath", "PEditerConect", "TitleShow", "StartWndStyle",
        "AutoSave", "AutoBackUp", "TempDelete",  "WMPrevView",    "ClockView", "WndFrontView",
        "[Window]", "WndPlace",   "Left",        "top",           "[AppSe]"};
    for (int i = 0; i < 9; ++i)
        n.push_back("SeFileName" + std::to_string(i));
    n.insert(n.end(), {"[Wall]", "WMode", "[Wall_C]"});
    for (int s = 0; s < 6; ++s)
        for (const char* k : {"WCFileName", "WCDay", "WCHour", "WCMin", "WCPos", "WCStretch",
                              "WCSave", "WCTempCopy"})
            n.push_back(k + std::to_string(s));
    n.insert(n.end(), {"[Wall_R]", "WRMode", "WRInterval", "WRFolderName", "WRPos0", "WRPos1",
                       "WRSubChk", "WRFileNum", "WRStretch", "WRSave", "WRTempCopy", "[Wall_Rg]",
                       "WRRgFileNum", "WRRgStretch", "WRRgSave", "WRRgTempCopy", "[Wall_M]"});
    for (int s = 0; s < 2; ++s)
        for (const char* k : {"WMFileName", "WMPos", "WMStretch", "WMSave", "WMTempCopy"})
            n.push_back(k + std::to_string(s));
    return n;
}

std::string ValueOf(const std::string& ini, const std::string& key) {
    // The leading newline on both the tag and the file lets a key on the first line match, and
    // stops a key from matching the tail of a longer one, so "Pos0" never matches the line
    // "WRPos0=".
    const std::string tag = "\n" + key + "=";
    const size_t at = ("\n" + ini).find(tag);
    // A missing key returns a marker rather than an empty string, so it never passes as an empty
    // value.
    if (at == std::string::npos)
        return "<missing>";
    // `at` indexes the padded string, which is one byte longer at the front; subtracting 1 maps
    // back into `ini`. For "A=1\r\n" and key A: tag "\nA=" is found at 0, size 3, so from is 2 and
    // the value runs to the '\r', giving "1".
    const size_t from = at + tag.size() - 1;
    return ini.substr(from, ini.find_first_of("\r\n", from) - from);
}

using StartupTest = ProgramTest;

// The check below expects PEditerPath to equal the spliced path alone, so it relies on the first
// run writing that key with an empty value.
TEST_F(StartupTest, FirstRunWritesEverySettingAndEachStartCountsOnce) {
    {
        // The inner scope destroys the process handle before the file is read.
        auto first = StartProgram();
        End(*first);
    }
    std::string ini = ReadBytes(IniPath());
    ASSERT_FALSE(ini.empty()) << "no zeb.ini after the first run";
    EXPECT_EQ(Names(ini), ExpectedNames());
    EXPECT_EQ(ValueOf(ini, "CarryNum"), "1");
    // An all-ASCII file is plain CP932: no byte-order mark.
    EXPECT_NE(ini.rfind("\xEF\xBB\xBF", 0), 0u);

    // A Japanese path as the Japanese system stored it must come back byte for byte.
    const std::string sjisPath = "C:\\\x8E\xCA\x90\x5E\\\x83\x5B\x83\x75\x83\x89.bmp";
    // The path is inserted right after the '=', ahead of any existing value.
    const size_t at = ini.find("PEditerPath=") + std::string("PEditerPath=").size();
    ini.insert(at, sjisPath);
    WriteIni(ini);
    {
        auto second = StartProgram();
        End(*second);
    }
    ini = ReadBytes(IniPath());
    EXPECT_EQ(ValueOf(ini, "CarryNum"), "2");
    EXPECT_EQ(ValueOf(ini, "PEditerPath"), sjisPath);
    EXPECT_EQ(Names(ini), ExpectedNames());
}

TEST_F(StartupTest, SecondInstanceIsRefusedAndLeavesTheFirstAlone) {
    auto first = StartProgram();
    ASSERT_TRUE(first->running());
    const std::string before = ReadBytes(IniPath());

    // Started directly rather than through StartProgram, so the refusal box, not a main window, is
    // what the test waits for.
    ChildProcess second({ZEB_PROGRAM});
    ASSERT_TRUE(second.started());
    const std::string box = WaitForWindow("二重起動禁止！", 15s, true);
    ASSERT_FALSE(box.empty()) << "no refusal box";
    EXPECT_TRUE(second.running()) << "the refusal must wait for its OK";
    EXPECT_TRUE(RepeatKeys([&] { PressKey(box, "Return"); }, [&] { return !second.running(); }));
    // waitFor yields the exit code, so the refused copy must end with status 0 within five
    // seconds.
    EXPECT_EQ(second.waitFor(5s), std::optional<int>(0));

    EXPECT_TRUE(first->running());
    EXPECT_EQ(ReadBytes(IniPath()), before);
    // An empty search result means no refusal box is left anywhere on the display.
    EXPECT_EQ(RunForOutput({"xdotool", "search", "--name", "二重起動禁止！"}), "");

    End(*first);
    // The refused start was not counted.
    EXPECT_EQ(ValueOf(ReadBytes(IniPath()), "CarryNum"), "1");
}

TEST_F(StartupTest, HangupAndInterruptEndTheRunLikeALogout) {
    int run = 0;
    // Each signal ends a fresh run; `run` counts the runs, so after SIGHUP the counter must read 1
    // and after SIGINT 2.
    for (int signo : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(signo);
        auto p = StartProgram();
        End(*p, signo);
        EXPECT_EQ(ValueOf(ReadBytes(IniPath()), "CarryNum"), std::to_string(++run));
    }
}

TEST_F(StartupTest, LogoutWhileTheExitQuestionIsOpenStillSaves) {
    WriteIni("[App]\r\nTitleShow=0\r\nStartWndStyle=0\r\n");
    auto p = StartProgram();
    const std::string main = WaitForWindow(kMainCaption, 15s, true);
    ASSERT_FALSE(main.empty());
    // The 終了 button sits 288..313 pixels down the client area, below a menu bar of
    // roughly 20 pixels.
    ASSERT_TRUE(RepeatKeys(
        [&] {
            // Coordinates are relative to the main window; the click repeats until a window titled
            // exactly like the exit question appears.
            RunForOutput({"xdotool", "mousemove", "--window", main, "540", "322", "click", "1"});
        },
        [] { return !WaitForWindow("^終了$", 0ms, true).empty(); }))
        << "the exit question did not open";

    // The program is ended while the modal question is still open, and the counter must still be
    // written.
    End(*p);
    EXPECT_EQ(ValueOf(ReadBytes(IniPath()), "CarryNum"), "1");
}

} // namespace
} // namespace zeb::test
