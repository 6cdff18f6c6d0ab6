#pragma once

#include <string>

namespace zeb {

// The copies a desktop or a locker is shown live in the data folder under names
// of their own. Desktops reload the wallpaper only when a setting changes: told
// the name they hold already, they keep showing the old picture. That name may
// come from this run, an earlier one, a cleared data folder or another desktop
// of the same account, so no name is ever given twice.

// A copy's name that was never given before: `prefix`, 16 random hex digits, ".bmp".
std::string FreshCopyName(const std::string& prefix);

// Whether `name` is one of the copies (or a half-written one) under `prefix`.
bool IsCopyName(const std::string& name, const std::string& prefix);

// What a copy is written as before it is renamed into place.
inline const std::string kCopyPartSuffix = ".part";

} // namespace zeb
