#pragma once

#include <cstdint>
#include <string>

namespace zeb {

// Plays a WAVE file through the host's sound service. Every caller passes wait 0:
// the call returns at once. An empty path plays nothing.
void PlaySoundFile(const std::string& path, uint8_t wait = 0);

// Plays the sound the user chose for an event (Ok, Cancel, Error, ...), if any.
void PlaySoundEvent(uint8_t event);

} // namespace zeb
