#pragma once

#include <memory>

#include "audio/sound_device.h"
#include "audio/sound_library.h"
#include "audio/sound_listener.h"

// The sound system: the device, its listener and the library of loaded sounds. The newest
// manager is the process-wide one until it is deleted.
class CSoundManager {
public:
    CSoundManager();
    // The library (and every sound) goes first, then the device, then the listener.
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Hands out the listener holder and opens the device; false means the game runs silently.
    bool Init(void* window, CSoundListener** listener, int channels, int samplesPerSecond,
              int bitsPerSample, int cooperativeLevel);
    // Init without waiting for the device: it opens while the caller goes on, and the first use
    // of the device waits for it.
    void StartInit(void* window, CSoundListener** listener, int channels, int samplesPerSecond,
                   int bitsPerSample, int cooperativeLevel);

    CSoundDevice& GetDevice() { return m_device; }
    CSoundLibrary& GetLibrary() { return *m_library; }
    CSoundListener& GetListener() { return m_listener; }

private:
    CSoundListener m_listener;
    CSoundDevice m_device;
    std::unique_ptr<CSoundLibrary> m_library;
};

// The application's sound manager, or null before it is made and after it is deleted.
CSoundManager* GetSoundManager();

// The cooperative level the application asks for; it has no meaning for this output.
constexpr int kPriorityCooperativeLevel = 2;
