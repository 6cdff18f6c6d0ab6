/*
 * Plays sound files through the host's sound service when it exists and the path is non-empty; an
 * event number picks its file from model().se.SeFileName, and numbers from SoundEventCount upward
 * play nothing.
 */
#include "core/SoundEffects.h"

#include "core/Model.h"
#include "platform/Services.h"

namespace zeb {

void PlaySoundFile(const std::string& path, uint8_t wait) {
    if (path.empty() || !host().sound)
        return;
    host().sound->play(path);
    if (wait)
        host().sound->waitUntilDone(std::chrono::seconds(60));
}

void PlaySoundEvent(uint8_t event) {
    if (event < SoundEventCount)
        PlaySoundFile(model().se.SeFileName[event], 0);
}

} // namespace zeb
