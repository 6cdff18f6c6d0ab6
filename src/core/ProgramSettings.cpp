#include "core/ProgramSettings.h"

#include "platform/Folders.h"

namespace zeb {

std::string ProgramSettingsPath() { return WindowsFolder() + "zeb.ini"; }

void LoadProgramSettings() {}

void SaveProgramSettings() {}

} // namespace zeb
