#include "platform/sound/CanberraSound.h"

#include <canberra.h>

namespace zeb {

CanberraSound::CanberraSound() {
    if (ca_context_create(&m_context) != CA_SUCCESS) {
        m_context = nullptr;
        return;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Zebrine", CA_PROP_APPLICATION_ID,
                            "org.zebrine.Zebrine", nullptr);
}

CanberraSound::~CanberraSound() {
    if (m_context)
        ca_context_destroy(m_context);
}

// Runs on libcanberra's own thread, or inside ca_context_cancel on ours; so no
// libcanberra call is ever made while m_mutex is held.
void CanberraSound::onFinished(ca_context*, uint32_t id, int, void* self) {
    auto* sound = static_cast<CanberraSound*>(self);
    std::lock_guard lock(sound->m_mutex);
    if (sound->m_playing == id) {
        sound->m_playing = 0;
        sound->m_finished.notify_all();
    }
}

bool CanberraSound::start(uint32_t id, const char* key, const std::string& value) {
    ca_proplist* props = nullptr;
    if (ca_proplist_create(&props) != CA_SUCCESS)
        return false;
    ca_proplist_sets(props, key, value.c_str());
    // The user may change a WAVE file under the same name; never play a stale copy.
    ca_proplist_sets(props, CA_PROP_CANBERRA_CACHE_CONTROL, "never");
    {
        std::lock_guard lock(m_mutex);
        m_playing = id;
    }
    const int result = ca_context_play_full(m_context, id, props, &CanberraSound::onFinished, this);
    ca_proplist_destroy(props);
    if (result == CA_SUCCESS)
        return true;
    std::lock_guard lock(m_mutex);
    if (m_playing == id)
        m_playing = 0;
    return false;
}

void CanberraSound::play(const std::string& path) {
    if (path.empty() || !m_context)
        return;
    uint32_t previous = 0;
    {
        std::lock_guard lock(m_mutex);
        previous = m_playing;
    }
    if (previous)
        ca_context_cancel(m_context, previous);
    if (start(m_nextId++, CA_PROP_MEDIA_FILENAME, path))
        return;
    // What the system did for a file it could not play: the default alert sound.
    start(m_nextId++, CA_PROP_EVENT_ID, "bell");
}

void CanberraSound::waitUntilDone(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    m_finished.wait_for(lock, limit, [this] { return m_playing == 0; });
}

} // namespace zeb
