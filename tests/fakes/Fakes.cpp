/*
 * Implements the fakes and scope guards declared in Fakes.h. The scripted fakes log each request
 * and then take the next answer from the front of their deque, falling back to a default once the
 * script runs dry. ManualClock keeps a broken-down time and goes through UTC seconds, so the C
 * library does every carry without looking at the local time zone. The guard types change process
 * or folder state in their constructors and put it back in their destructors, so they must outlive
 * whatever relies on them.
 */
#include "fakes/Fakes.h"

#include "platform/SystemClock.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <sys/fsuid.h>
#include <unistd.h>

namespace zeb::test {

// The box is recorded before it is answered, so it is kept even when the default answers it. For
// example, with no answers left, a style holding every bit of MbYesNo gets IdNo and any other
// style gets IdOk.
int ScriptedMessageBox::show(const std::string& text, const std::string& title, int style) {
    shown.push_back({text, title, style});
    if (!answers.empty()) {
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    return (style & MbYesNo) == MbYesNo ? IdNo : IdOk;
}

// tm_year counts from 1900 and tm_mon from 0, hence the offsets. Out-of-range fields are carried
// by timegm before LocalTimeOf reads them, so second 60 becomes the next minute.
void ManualClock::set(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    timegm(&t); // normalises and fills tm_wday without the local time zone
    time = LocalTimeOf(t);
}

// For example, 1999-12-31 23:59:30 plus 45 becomes 2000-01-01 00:00:15, and a negative count moves
// back.
void ManualClock::advanceSeconds(long long seconds) {
    std::tm t{};
    t.tm_year = time.year - 1900;
    t.tm_mon = time.month - 1;
    t.tm_mday = time.day;
    t.tm_hour = time.hour;
    t.tm_min = time.minute;
    t.tm_sec = time.second;
    std::time_t at = timegm(&t) + static_cast<std::time_t>(seconds);
    std::tm out{};
    gmtime_r(&at, &out);
    // The millisecond is saved around the conversion, so only whole seconds move.
    int ms = time.millisecond;
    time = LocalTimeOf(out);
    time.millisecond = ms;
}

// TileWallpaper is read at the moment of the call, so a test sees whether the registry was written
// before the desktop was asked. With no registry the value is recorded as empty. The call always
// reports success.
bool RecordingDesktop::setWallpaper(const WallpaperRequest& request) {
    calls.push_back({request.file,
                     m_registry ? m_registry->value("Control Panel\\Desktop", "TileWallpaper") : "",
                     request.placement, request.color, request.pixels != nullptr});
    return true;
}

// All three choosers share one script. The save and folder flags tell the records apart, and an
// empty result once the answers run out means cancelled.
std::string ScriptedDialogs::chooseOpenFile(const std::string& filter,
                                            const std::string& initialDir) {
    asked.push_back({false, false, filter, initialDir});
    if (answers.empty())
        return {};
    std::string a = answers.front();
    answers.pop_front();
    return a;
}

std::string ScriptedDialogs::chooseSaveFile(const std::string& filter,
                                            const std::string& initialDir) {
    asked.push_back({true, false, filter, initialDir});
    if (answers.empty())
        return {};
    std::string a = answers.front();
    answers.pop_front();
    return a;
}

std::string ScriptedDialogs::chooseFolder() {
    asked.push_back({false, true, {}, {}});
    if (answers.empty())
        return {};
    std::string a = answers.front();
    answers.pop_front();
    return a;
}

// Only a process whose effective uid is root switches. m_dropped remembers this, so otherwise the
// destructor does nothing.
ScopedFileAccessAsNobody::ScopedFileAccessAsNobody() : m_dropped(geteuid() == 0) {
    if (!m_dropped)
        return;
    constexpr unsigned kNobody = 65534;
    // Only the file-system IDs change, so the thread keeps its root effective ID and can switch
    // back in the destructor.
    setfsgid(kNobody);
    setfsuid(kNobody);
}

ScopedFileAccessAsNobody::~ScopedFileAccessAsNobody() {
    if (!m_dropped)
        return;
    setfsuid(0);
    setfsgid(0);
}

// The old value is read before the change, so the destructor can tell an unset variable (m_old
// empty) from one set to an empty string.
ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name))
        m_old = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (m_old)
        setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

// mkdtemp rewrites the six X's in place, which is why templ's own buffer is passed. The trailing
// '/' lets callers append names directly.
TempFolder::TempFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "zebtest-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = templ + "/";
}

// Errors go into ec, so a folder that is already gone or cannot be removed never throws out of the
// destructor.
TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

// Each variable gets an owner-only subfolder named after itself, e.g. root() + "XDG_RUNTIME_DIR".
// m_env is declared after m_folder, so the variables are restored before the folder is removed.
TempHome::TempHome() {
    for (const char* var :
         {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        std::string dir = root() + var;
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        m_env.push_back(std::make_unique<ScopedEnv>(var, dir.c_str()));
    }
}

// A missing `from` adds a non-fatal failure naming it and returns the text unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A file that cannot be opened reads as empty.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Parent folders are made first, and truncation makes the bytes replace any earlier content.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string DataFile(const std::string& name) {
    return std::string(ZEB_TEST_DATA) + "/" + name;
}

} // namespace zeb::test
