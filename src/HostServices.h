#pragma once

#include <memory>

namespace zeb {

class Clock;
class DesktopService;
class FileDialogs;
class HelpViewer;
class OsInfo;
class PictureSurface;
class Registry;
class MessageBoxService;
class BusyCursor;
class ScreenInfo;
class Launcher;
class ScreenLayoutWatch;
class SoundService;

// The real host services of one run. They are installed into host() for as long
// as this object lives and taken out again when it goes.
struct HostServices {
    HostServices();
    ~HostServices();
    HostServices(const HostServices&) = delete;
    HostServices& operator=(const HostServices&) = delete;

    std::unique_ptr<Clock> clock;
    std::unique_ptr<OsInfo> os;
    std::unique_ptr<MessageBoxService> messageBox;
    std::unique_ptr<BusyCursor> cursor;
    std::unique_ptr<ScreenInfo> screen;
    // The shell service: the help window.
    std::unique_ptr<HelpViewer> shell;
    std::unique_ptr<Launcher> launcher;
    std::unique_ptr<DesktopService> desktop;
    std::unique_ptr<SoundService> sound;
    std::unique_ptr<FileDialogs> dialogs;
    std::unique_ptr<Registry> registry;
    // The main window's two work surfaces.
    std::unique_ptr<PictureSurface> picOffScr;
    std::unique_ptr<PictureSurface> picWallOffScr;
    // Draws the wallpaper in force again when the monitors change.
    std::unique_ptr<ScreenLayoutWatch> screenWatch;
};

// Creates every real service and installs it into host(). Needs the QApplication;
// keep the result until the event loop has ended.
std::unique_ptr<HostServices> InstallHostServices();

// Maps the font the windows were designed with to the one this host has.
void InstallFontSubstitutes();

// Draws every window in the style its layout tables were measured in, whatever
// style the desktop asks for. Needs the QApplication, before the first window.
// Only the style is pinned: the platform theme, with its file dialogs, colours
// and tray icon, stays the desktop's.
void InstallDesignedStyle();

} // namespace zeb
