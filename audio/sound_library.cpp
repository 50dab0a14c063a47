/*
 * Creates sounds of the three kinds and keeps them in one process-wide list that decides
 * ownership. CreateSound looks for a listed sound to share samples with, loads the new one and
 * lists it; ReleaseSound stops, unlists and deletes. The mutex is held through each of these
 * operations. Callers get plain pointers that stay valid until the release or the library's
 * destruction.
 */
#include "audio/sound_library.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "audio/sound_2d.h"
#include "audio/sound_3d.h"
#include "audio/sound_effects.h"
#include "audio/sound_music.h"

namespace {

constexpr const char* kWaveExtension = ".wav";
constexpr const char* kMusicExtension = ".mp3";

// The loaded sounds of the process, owned by the library.
std::vector<CSoundObject*>& LoadedSounds() {
    static std::vector<CSoundObject*> sounds;
    return sounds;
}

std::unique_ptr<CSoundObject> LoadSound(CSoundDevice* device, const char* name, int32_t kind,
                                        CSoundObject* shared) {
    auto* sharedEffect = static_cast<CSound2D*>(shared);
    switch (kind) {
        case CSoundObject::kSound2D: {
            auto sound = std::make_unique<CSound2D>(device);
            // A sound that fails to load is destroyed here with its unique_ptr, so it never
            // reaches the list.
            return sound->Load(name, kWaveExtension, sharedEffect) ? std::move(sound) : nullptr;
        }
        case CSoundObject::kSound3D: {
            auto sound = std::make_unique<CSound3D>(device);
            return sound->Load(name, kWaveExtension, sharedEffect) ? std::move(sound) : nullptr;
        }
        case CSoundObject::kMusic: {
            auto sound = std::make_unique<CSoundMusic>(device);
            // Music gets no shared sound: each stream opens its own file.
            return sound->Load(name, kMusicExtension, nullptr) ? std::move(sound) : nullptr;
        }
        default:
            return nullptr;
    }
}

}  // namespace

CSoundLibrary::CSoundLibrary(CSoundDevice* device) : m_device(device) {}

CSoundLibrary::~CSoundLibrary() {
    const std::lock_guard<std::mutex> hold(m_lock);
    // The voice pool points into the list; it must not outlive it.
    ForgetVoices();
    for (CSoundObject* sound : LoadedSounds()) {
        delete sound;
    }
    LoadedSounds().clear();
}

// The caller must already hold m_lock; it is not recursive, so locking it again here would be an
// error. The search runs from the back to find the newest match.
CSoundObject* CSoundLibrary::FindShared(const char* name, int32_t kind) const {
    // Copies have empty names and a different kind has different samples: neither is shared.
    if (name[0] == '\0') {
        return nullptr;
    }
    const auto& sounds = LoadedSounds();
    const auto match = std::find_if(sounds.rbegin(), sounds.rend(), [&](CSoundObject* sound) {
        return sound->GetKind() == kind && std::strcmp(sound->GetName(), name) == 0;
    });
    return match == sounds.rend() ? nullptr : *match;
}

CSoundObject* CSoundLibrary::CreateSound(const char* name, int32_t kind) {
    if (!name) {
        return nullptr;
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    // Finding the shared sound and duplicating it happen under one lock, so that another thread
    // cannot release it in between.
    std::unique_ptr<CSoundObject> sound = LoadSound(m_device, name, kind, FindShared(name, kind));
    if (!sound) {
        return nullptr;
    }
    // Listed while the unique_ptr still owns it: if push_back throws, the sound is freed and not
    // leaked.
    LoadedSounds().push_back(sound.get());
    return sound.release();
}

void CSoundLibrary::ReleaseSound(CSoundObject* sound) {
    if (!sound) {
        return;
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    // Stop runs before the list is searched, so the pointer must refer to a living sound. One that
    // was already released must not be passed again.
    sound->Stop();
    auto& sounds = LoadedSounds();
    const auto listed = std::find(sounds.begin(), sounds.end(), sound);
    // A sound that is not in the list is stopped but stays the caller's to delete.
    if (listed != sounds.end()) {
        sounds.erase(listed);
        delete sound;
    }
}

size_t CSoundLibrary::GetSoundCount() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return LoadedSounds().size();
}
