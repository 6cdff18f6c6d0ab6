#pragma once

#include "platform/Services.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Stand-ins for the host services a test cannot or must not use for real.
namespace zeb::test {

// Replies to message boxes from a script and records every box shown.
class ScriptedMessageBox : public MessageBoxService {
  public:
    struct Shown {
        std::string text;
        std::string title;
        int style = 0;
    };
    int show(const std::string& text, const std::string& title, int style) override;
    // Answers given in order; when they run out, OK (or No for a Yes/No box).
    std::deque<int> answers;
    std::vector<Shown> shown;
};

class RecordingSound : public SoundService {
  public:
    void play(const std::string& path) override { played.push_back(path); }
    void waitUntilDone(std::chrono::milliseconds) override { ++waits; }
    std::vector<std::string> played;
    int waits = 0;
};

// A clock the test sets and advances by hand.
class ManualClock : public Clock {
  public:
    LocalTime now() override { return time; }
    // Sets date and time; the weekday follows from the date.
    void set(int year, int month, int day, int hour, int minute, int second = 0);
    // Moves on by whole seconds across minutes, hours, days, months and years.
    void advanceSeconds(long long seconds);
    LocalTime time;
};

class FixedScreen : public ScreenInfo {
  public:
    explicit FixedScreen(int w = 1920, int h = 1080) : size{w, h} {}
    PixelSize screenSize() override { return size; }
    std::vector<NamedMonitor> monitors() override { return layout; }
    PixelSize size;
    std::vector<NamedMonitor> layout; // empty: the desktop tells no monitors
};

// Records each wallpaper the desktop was asked for, with the TileWallpaper value
// the registry held at that moment (the record, which must agree with the request).
class RecordingDesktop : public DesktopService {
  public:
    struct Call {
        std::string path;
        std::string tileWallpaper;
        WallpaperPlacement placement = WallpaperPlacement::Center;
        Rgb color;
        bool pixels = false; // whether the kept pixels came with the request
    };
    explicit RecordingDesktop(Registry* registry = nullptr) : m_registry(registry) {}
    bool setWallpaper(const WallpaperRequest& request) override;
    std::vector<Call> calls;

  private:
    Registry* m_registry;
};

class RecordingCursor : public BusyCursor {
  public:
    void setBusy(bool b) override {
        busy = b;
        transitions.push_back(b);
    }
    bool busy = false;
    std::vector<bool> transitions;
};

class RecordingShell : public Shell {
  public:
    void helpContents(const std::string& helpFile) override { contents.push_back(helpFile); }
    void helpOnHelp(const std::string& helpFile) override { onHelp.push_back(helpFile); }
    void helpQuit() override { ++helpQuits; }
    std::vector<std::string> contents;
    std::vector<std::string> onHelp;
    int helpQuits = 0;
};

// Records what would have been started; `startable` decides the answer.
class RecordingLauncher : public Launcher {
  public:
    bool startProgram(const std::vector<std::string>& argv) override {
        programs.push_back(argv);
        return startable;
    }
    bool openDocument(const std::string& pathOrUrl) override {
        documents.push_back(pathOrUrl);
        return startable;
    }
    std::vector<std::vector<std::string>> programs;
    std::vector<std::string> documents;
    bool startable = true;
};

class ScriptedDialogs : public FileDialogs {
  public:
    struct Asked {
        bool save = false;
        bool folder = false;
        std::string filter;
        std::string initialDir;
    };
    std::string chooseOpenFile(const std::string& filter, const std::string& initialDir) override;
    std::string chooseSaveFile(const std::string& filter, const std::string& initialDir) override;
    std::string chooseFolder() override;
    std::deque<std::string> answers; // empty text = cancelled
    std::vector<Asked> asked;
};

class FakeOs : public OsInfo {
  public:
    bool isWindowsNT() override { return nt; }
    bool nt = false;
};

// Sets an environment variable (removes it, given nullptr) for a scope and puts
// the old state back afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Root passes every permission check, so a read-only folder would stop nothing.
// For a scope, this thread's file access is checked as the user "nobody" instead
// (the file system IDs only); for a test not run as root it changes nothing.
class ScopedFileAccessAsNobody {
  public:
    ScopedFileAccessAsNobody();
    ~ScopedFileAccessAsNobody();
    ScopedFileAccessAsNobody(const ScopedFileAccessAsNobody&) = delete;
    ScopedFileAccessAsNobody& operator=(const ScopedFileAccessAsNobody&) = delete;

  private:
    bool m_dropped = false;
};

// A private folder, removed with all it holds afterwards.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; } // ends in '/'

  private:
    std::string m_path;
};

// A private XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR
// for one test, removed afterwards.
class TempHome {
  public:
    TempHome();
    const std::string& root() const { return m_folder.path(); } // ends in '/'

  private:
    TempFolder m_folder;
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

// Reads or writes a whole file as raw bytes.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// The text with the first `from` replaced by `to`; a test fails when `from` is
// not there, so a fixture edit that no longer applies cannot pass unseen.
std::string Replaced(std::string text, const std::string& from, const std::string& to);

// The path of a file under tests/data.
std::string DataFile(const std::string& name);

} // namespace zeb::test
