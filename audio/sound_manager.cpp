/*
 * Ties the device, the listener and the library together and publishes the newest manager through
 * a global pointer. Init and StartInit hand out the address of the manager's own listener, which
 * is valid as long as the manager lives.
 */
#include "audio/sound_manager.h"

namespace {

CSoundManager* g_soundManager = nullptr;

}  // namespace

CSoundManager::CSoundManager() : m_library(std::make_unique<CSoundLibrary>(&m_device)) {
    g_soundManager = this;
}

CSoundManager::~CSoundManager() {
    // The sounds hold voices made by the device's output, so they must be gone before the device
    // drops it.
    m_library.reset();
    m_device.Release();
    // Deleting an older manager must not unpublish a newer one.
    if (g_soundManager == this) {
        g_soundManager = nullptr;
    }
}

bool CSoundManager::Init(void* window, CSoundListener** listener, int channels,
                         int samplesPerSecond, int bitsPerSample, int cooperativeLevel) {
    if (listener) {
        *listener = &m_listener;
    }
    return m_device.Init(window, &m_listener, channels, samplesPerSecond, bitsPerSample,
                         cooperativeLevel);
}

void CSoundManager::StartInit(void* /*window*/, CSoundListener** listener, int /*channels*/,
                              int samplesPerSecond, int /*bitsPerSample*/,
                              int /*cooperativeLevel*/) {
    if (listener) {
        *listener = &m_listener;
    }
    // The caller may hold the listener already, but its output is not set until the device
    // collects the finished opening.
    m_device.StartInit(&m_listener, samplesPerSecond);
}

CSoundManager* GetSoundManager() {
    return g_soundManager;
}
