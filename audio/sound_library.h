#pragma once

#include <mutex>
#include <vector>

#include "audio/sound_object.h"

class CSoundDevice;

// Creates sounds by base name and kind and owns every sound it created until it releases it.
class CSoundLibrary {
public:
    explicit CSoundLibrary(CSoundDevice* device);
    // Deletes every listed sound.
    ~CSoundLibrary();
    CSoundLibrary(const CSoundLibrary&) = delete;
    CSoundLibrary& operator=(const CSoundLibrary&) = delete;

    // A loaded sound, listed; null when it cannot be loaded. A second sound of a name shares
    // the samples of the last listed sound of that name and kind.
    CSoundObject* CreateSound(const char* name, int32_t kind);
    // Stops the sound; deletes it when it is listed. Null is ignored.
    void ReleaseSound(CSoundObject* sound);

    size_t GetSoundCount() const;

private:
    CSoundObject* FindShared(const char* name, int32_t kind) const;

    CSoundDevice* m_device;
    mutable std::mutex m_lock;
};
