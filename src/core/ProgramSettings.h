#pragma once

#include <string>

namespace zeb {

// WindowsFolder() + "zeb.ini".
std::string ProgramSettingsPath();
// Fills every persistent field of model() from zeb.ini, defaults where missing.
void LoadProgramSettings();
// Writes every persistent field of model() to zeb.ini in one atomic write. Left and
// top are written from model().wnd, which the main window updates just before.
void SaveProgramSettings();

} // namespace zeb
