#pragma once

#include "platform/Services.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

struct ca_context;

namespace zeb {

// Plays WAVE files on the desktop's sound server through libcanberra, without
// waiting, one sound at a time.
class CanberraSound : public SoundService {
  public:
    CanberraSound();
    ~CanberraSound() override;
    CanberraSound(const CanberraSound&) = delete;
    CanberraSound& operator=(const CanberraSound&) = delete;

    // Cuts off the sound playing and starts path; a file that cannot be played
    // gives the desktop's alert sound instead. An empty path does nothing.
    void play(const std::string& path) override;
    void waitUntilDone(std::chrono::milliseconds limit) override;

  private:
    static void onFinished(ca_context* context, uint32_t id, int error, void* self);
    bool start(uint32_t id, const char* key, const std::string& value);

    ca_context* m_context = nullptr;
    uint32_t m_nextId = 1;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    uint32_t m_playing = 0; // guarded by m_mutex; 0 when silent
};

} // namespace zeb
