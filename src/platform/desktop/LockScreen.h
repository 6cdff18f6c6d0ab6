#pragma once

#include "platform/Services.h"

#include <string>
#include <string_view>

// "ﾛｯｸ画面にも設定する": the lock screen shows the wallpaper the desktop has just
// taken, where the locker keeps a picture of its own (Plasma's kscreenlockerrc,
// MATE's screensaver, swaylock's config). GNOME, Cinnamon and xfce4-screensaver
// draw the desktop's picture already; the others have no picture to set.
namespace zeb {

inline constexpr const char* kSystemSwaylockConfig = "/etc/swaylock/config";

// Gives the lock screen of `desktop` (a backend's name()) the request's picture,
// placed and coloured as on the desktop: monitor 1's, and on swaylock each
// output's own from the request's monitors as well. The locker reads copies of
// its own in `copyFolder` (lockscreen-*.bmp, or on Plasma with a dark picture a
// wallpaper package lockscreen-*.package), which no other change prunes; the
// copies before stay until the locker has been told about the new ones. Every
// file is written in one step and never through a symbolic link. A failure is
// logged and leaves the locker's settings as they were; the result is for the
// caller that wants it. A request without a picture leaves the lock screen alone.
bool SetLockScreen(const std::string& desktop, const WallpaperRequest& request,
                   const std::string& copyFolder,
                   const std::string& systemSwaylock = kSystemSwaylockConfig);

// The text of a KConfig file with `key` set to `value` in `group` ("[A][B]" as the
// file writes it), every other line kept.
std::string WithKConfigEntry(std::string_view text, std::string_view group, std::string_view key,
                             std::string_view value);

// The text of a swaylock config with its image=, scaling= and color= lines
// replaced by `lines`, placed where the first of them stood (or at the end);
// every other line kept.
std::string WithSwaylockLines(std::string_view text, std::string_view lines);

} // namespace zeb
