#pragma once

#include <string>

namespace zeb {

// A wallpaper change that failed is never shown in a box (a timer may fail the
// same way every minute while nobody watches), but it must leave a reason: one
// line on standard error, which a desktop-started program's journal keeps.
//   zebrine: wallpaper not set on DESKTOP: WHY
// `desktop` is the backend's name, or empty when the change failed before any
// desktop was asked; `why` names the command, call or file and what went wrong.
void LogWallpaperNotSet(const std::string& desktop, const std::string& why);
// A change the desktop took, but not all of it, and why:
//   zebrine: wallpaper set on DESKTOP, but WHAT
void LogWallpaperPartly(const std::string& desktop, const std::string& what);

// The same for the lock screen, whose failure never fails the wallpaper change:
//   zebrine: lock screen not set on DESKTOP: WHY
void LogLockScreenNotSet(const std::string& desktop, const std::string& why);

} // namespace zeb
