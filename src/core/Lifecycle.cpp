/*
 * Answers the start-up platform check and asks the exit question through the host's message box.
 * It also runs the shutdown steps in order: settings saved, help viewer released, exit sound
 * picked by hour.
 */
#include "core/Lifecycle.h"

#include "core/Model.h"
#include "core/ProgramSettings.h"
#include "core/SoundEffects.h"
#include "platform/Services.h"

namespace zeb {

int IsNotWindowsNT() {
    OsInfo* os = host().os;
    return os && os->isWindowsNT() ? 0 : 1;
}

bool ConfirmExit() {
    return ShowMessage(kConfirmExitText, kConfirmExitTitle, kConfirmExitStyle) == IdYes;
}

void ShutdownProgram() {
    SaveProgramSettings();
    if (host().shell)
        host().shell->helpQuit();
    Model& m = model();
    if (host().clock)
        m.run.ClockNow.Hour = static_cast<int16_t>(host().clock->now().hour);
    // With no clock, the hour last stored in ClockNow picks the band.
    const auto event = static_cast<size_t>(ExitSoundFor(m.run.ClockNow.Hour));
    PlaySoundFile(m.se.SeFileName[event], 0);
}

} // namespace zeb
