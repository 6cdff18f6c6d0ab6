#pragma once

#include "platform/SystemColors.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The host services the program leans on, as small interfaces. Each has one real
// implementation in this layer and, where a test needs it, a fake under tests/.
namespace zeb {

// Message box styles and answers, with the values the program's callers use.
enum MessageBoxStyle : int {
    MbOk = 0,
    MbYesNo = 4,
    MbIconStop = 16,
    MbIconQuestion = 32,
    MbIconExclamation = 48,
    MbIconInformation = 64,
};
enum MessageBoxAnswer : int { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

class MessageBoxService {
  public:
    virtual ~MessageBoxService() = default;
    // Blocks until answered; text may hold LF CR between two lines.
    virtual int show(const std::string& text, const std::string& title, int style) = 0;
};

class SoundService {
  public:
    virtual ~SoundService() = default;
    // Starts the WAVE file and returns at once; a new sound cuts off the one playing.
    // An empty path plays nothing.
    virtual void play(const std::string& path) = 0;
    // Waits until the sound playing now has finished, at most `limit`.
    virtual void waitUntilDone(std::chrono::milliseconds limit) = 0;
};

struct LocalTime {
    int year = 0;
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int weekday = 0; // 1 = Sunday .. 7 = Saturday
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual LocalTime now() = 0;
};

struct PixelSize {
    int width = 0;
    int height = 0;
};

// A rectangle of pixels, its top-left corner at x, y.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct NamedMonitor {
    PixelRect rect;
    std::string name; // "HDMI-1"; empty when the desktop gives none
};

class ScreenInfo {
  public:
    virtual ~ScreenInfo() = default;
    // The primary screen's size in pixels.
    virtual PixelSize screenSize() = 0;
    // The largest width and the largest height among the monitors, in pixels:
    // what of a big picture some monitor may show.
    virtual PixelSize largestMonitor() { return screenSize(); }
    // The size a picture stretched to the screen is drawn at before the desktop
    // gets it.
    virtual PixelSize stretchSize() { return screenSize(); }
    // Every monitor, in the pixels of the desktop's layout, with its name as the
    // desktop calls its output; in no particular order.
    virtual std::vector<NamedMonitor> monitors() { return {}; }
};

// ColorOnly: no picture, the desktop colour alone (not "None", which X11 defines).
// Stretch: a picture the program composed at the screen's size to fill it; a desktop
// stretches it to each monitor, so one of another size is filled too, not cropped.
// Span: one picture the size of all monitors together, composed by the program from
// each monitor's own, which the desktop lays over the whole layout.
enum class WallpaperPlacement { Tile, Center, Stretch, ColorOnly, Span };

// The part of a picture that a screen (or monitor) shows with the picture placed
// so: the top-left of a tiled one, the middle of a centred one larger than the
// screen, all of a stretched one; nothing without a picture.
PixelRect ShownRegion(WallpaperPlacement placement, PixelSize screen, PixelSize picture);

// The pixels of a bitmap this process has just written (platform/picture/SavedBitmap.h).
// They travel with a change so the desktop need not read the file back.
class SavedBitmap;
using KeptPixels = std::shared_ptr<const SavedBitmap>;

// One monitor's pictures, Windows bitmaps placed as the request says.
struct MonitorWallpaper {
    NamedMonitor monitor;
    std::string file;
    std::string darkFile; // empty: `file` in the dark style too
};

// Monitors counted from the left: by left edge, then by top edge.
void SortMonitorsFromLeft(std::vector<NamedMonitor>& monitors);

// One wallpaper change. Everything a desktop needs travels with the call, so a
// desktop service that lives for days never carries an old placement into a new
// change, and nothing is looked up elsewhere to decide it.
struct WallpaperRequest {
    std::string file; // a Windows bitmap; empty for ColorOnly
    WallpaperPlacement placement = WallpaperPlacement::Center;
    Rgb color; // what shows around a centred picture, or alone for ColorOnly
    // The pixels `file` was written from, when this process wrote it a moment ago;
    // they stand for the file only while it is unchanged (SavedBitmap::describes).
    KeptPixels pixels = {};
    // The picture for the desktop's dark style; empty: `file` in both styles.
    std::string darkFile = {};
    // Monitor by monitor, from the left (see MonitorOrder): empty when every
    // monitor shows `file`. The first is monitor 1, whose pictures are `file` and
    // `darkFile`; monitors past the last show monitor 1's.
    std::vector<MonitorWallpaper> monitors = {};
    // Whether the lock screen is to show the picture too, where it keeps its own.
    bool lockScreen = false;
};

// Sets the wallpaper on the running desktop.
class DesktopService {
  public:
    virtual ~DesktopService() = default;
    // An empty file, or ColorOnly, removes the wallpaper (desktop colour only).
    // Returns false when the desktop could not be told; callers of the wallpaper
    // applier ignore it.
    virtual bool setWallpaper(const WallpaperRequest& request) = 0;
    // Whether a request may come while its file is still being written (its
    // pixels not yet written(), see SavedBitmap): the desktop then shows the
    // pixels first and waits for the file itself.
    virtual bool showsPixelsBeforeFile() const { return false; }
    // Monitors came, went or changed: the wallpaper in force is drawn again for
    // them when the desktop places it per monitor. True when it was redrawn.
    virtual bool screenLayoutChanged() { return false; }
    // Whether the desktop holds a change's dark-style picture and switches to it by
    // itself (see WallpaperRequest::darkFile).
    virtual bool switchesToDark() const { return false; }
};

// HKEY_CURRENT_USER values, kept in registry.ini.
// The record of the wallpaper's tiling: "1" tiled, "0" not.
inline constexpr const char* kDesktopKey = "Control Panel\\Desktop";
inline constexpr const char* kTileWallpaperValue = "TileWallpaper";
// "2" for a picture the program stretched to the primary screen, "0" otherwise.
inline constexpr const char* kWallpaperStyleValue = "WallpaperStyle";

class Registry {
  public:
    virtual ~Registry() = default;
    virtual bool setValue(const std::string& subKey, const std::string& valueName,
                          const std::string& value) = 0;
    virtual std::string value(const std::string& subKey, const std::string& valueName) = 0;
};

class BusyCursor {
  public:
    virtual ~BusyCursor() = default;
    virtual void setBusy(bool busy) = 0;
};

// The help viewer. `helpFile` is the help's start page (the contents); the
// viewer reports a missing file in its own window and never to the caller.
class Shell {
  public:
    virtual ~Shell() = default;
    // Shows the help's contents page.
    virtual void helpContents(const std::string& helpFile) = 0;
    // Shows the page of the same help that explains the help window itself.
    virtual void helpOnHelp(const std::string& helpFile) = 0;
    // Closes the help window if one is open.
    virtual void helpQuit() = 0;
};

// Starts other programs for the user: editors, paint programs, settings pages,
// the browser. Every program gets an argument vector and nothing passes through
// a shell, so a path with spaces or shell characters stays one argument.
class Launcher {
  public:
    virtual ~Launcher() = default;
    // Starts argv[0] (a full path or a name on the PATH) without waiting and
    // without leaving a zombie behind. False when it could not be started.
    virtual bool startProgram(const std::vector<std::string>& argv) = 0;
    // Opens a file, folder or address (http:, mailto:, file:) with the desktop's
    // default application. False when nothing could take it.
    virtual bool openDocument(const std::string& pathOrUrl) = 0;
};

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // filter: pairs of display text and pattern, each element followed by NUL.
    // Returns the chosen full path, or empty when cancelled or failed.
    virtual std::string chooseOpenFile(const std::string& filter,
                                       const std::string& initialDir) = 0;
    virtual std::string chooseSaveFile(const std::string& filter,
                                       const std::string& initialDir) = 0;
    // The folder browser: the chosen folder's full path as the dialog gives it, or
    // empty when cancelled.
    virtual std::string chooseFolder() = 0;
};

class OsInfo {
  public:
    virtual ~OsInfo() = default;
    virtual bool isWindowsNT() = 0;
};

class PictureSurface;

// Every service the core reaches, installed once by Main (tests install fakes).
struct Host {
    MessageBoxService* messageBox = nullptr;
    SoundService* sound = nullptr;
    Clock* clock = nullptr;
    ScreenInfo* screen = nullptr;
    DesktopService* desktop = nullptr;
    Registry* registry = nullptr;
    BusyCursor* cursor = nullptr;
    Shell* shell = nullptr;
    Launcher* launcher = nullptr;
    FileDialogs* dialogs = nullptr;
    OsInfo* os = nullptr;
    // The main window's two work surfaces.
    PictureSurface* picOffScr = nullptr;
    PictureSurface* picWallOffScr = nullptr;
};

Host& host();

// Swaps in a set of services for a scope and puts the old ones back after.
class ScopedHost {
  public:
    explicit ScopedHost(const Host& services) : m_saved(host()) { host() = services; }
    ~ScopedHost() { host() = m_saved; }
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;

  private:
    Host m_saved;
};

// Busy cursor from construction to every way out of the scope.
class BusyCursorGuard {
  public:
    BusyCursorGuard();
    ~BusyCursorGuard();
    BusyCursorGuard(const BusyCursorGuard&) = delete;
    BusyCursorGuard& operator=(const BusyCursorGuard&) = delete;
};

// Shows a message box through the installed service; with none installed the
// answer is the box's default (OK, or No for a question) so nothing blocks. A
// busy cursor is set aside while the box is up and comes back after it.
int ShowMessage(const std::string& text, const std::string& title, int style);

// Two lines of a message joined the way the program's message boxes expect.
std::string JoinLines(const std::string& first, const std::string& second);

} // namespace zeb
