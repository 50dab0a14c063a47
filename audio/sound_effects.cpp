/*
 * Plays short effects through a fixed pool of pointers to sounds that the library owns. A request
 * first reuses an idle voice of that name, then takes an empty slot, and sweeps out idle voices
 * when the pool is full. Slots must be cleared whenever their sounds are deleted.
 */
#include "audio/sound_effects.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "audio/sound_manager.h"
#include "foundation/log.h"

namespace {

std::array<CSoundObject*, kVoiceCount> g_voices{};
uint8_t g_effectVolume = 100;

// Only the first voice of a name carries it; copies are unnamed and never match.
CSoundObject* FindIdleVoice(const char* name) {
    if (name[0] == '\0') {
        return nullptr;
    }
    for (CSoundObject* voice : g_voices) {
        if (voice && std::strcmp(voice->GetName(), name) == 0 && !voice->IsPlaying()) {
            return voice;
        }
    }
    return nullptr;
}

void Start(CSoundObject* voice) {
    voice->SetVolume(g_effectVolume);
    voice->Play(false);
}

}  // namespace

void PlaySoundEffect(const char* name) {
    CSoundManager* manager = GetSoundManager();
    if (!name || !manager) {
        return;
    }
    if (CSoundObject* idle = FindIdleVoice(name)) {
        Start(idle);
        return;
    }
    // The sweep runs just when no slot is empty. If it frees nothing, all 32 voices are playing
    // and the effect is dropped.
    if (FindFreeVoice() < 0 && ReleaseIdleVoices() == 0) {
        return;
    }
    const int slot = FindFreeVoice();
    CSoundObject* sound = manager->GetLibrary().CreateSound(name, CSoundObject::kSound2D);
    if (!sound) {
        LogPrint("Sound file \"%s\" not found.\n", name);
        return;
    }
    // The slot is filled after the load succeeds, so a missing file leaves it empty.
    g_voices[slot] = sound;
    Start(sound);
}

int ReleaseIdleVoices() {
    CSoundManager* manager = GetSoundManager();
    int empty = 0;
    // The loop variable is a reference so that a released voice is cleared in the pool itself.
    // Without a manager nothing is released and the empty slots are just counted.
    for (CSoundObject*& voice : g_voices) {
        if (voice && !voice->IsPlaying() && manager) {
            manager->GetLibrary().ReleaseSound(voice);
            voice = nullptr;
        }
        if (!voice) {
            ++empty;
        }
    }
    return empty;
}

int FindFreeVoice() {
    const auto free = std::find(g_voices.begin(), g_voices.end(), nullptr);
    return free == g_voices.end() ? -1 : static_cast<int>(free - g_voices.begin());
}

uint8_t EffectVolume() {
    return g_effectVolume;
}

void SetEffectVolume(int percent) {
    // Clamps before narrowing: 300 becomes 100, where the cast alone would give 44. Voices already
    // playing keep their level, because Start is where it is applied.
    g_effectVolume = static_cast<uint8_t>(std::clamp(percent, 0, 100));
}

void ForgetVoices() {
    g_voices.fill(nullptr);
}
