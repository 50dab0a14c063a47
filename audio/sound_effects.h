#pragma once

#include <cstdint>

// Fire-and-forget effects through a pool of voices at one effect volume.

constexpr int kVoiceCount = 32;

// Plays name + ".wav" once at the effect volume; dropped when every voice is playing.
void PlaySoundEffect(const char* name);

// Releases every voice that is not playing; returns the number of empty slots.
int ReleaseIdleVoices();

// The first empty slot, or -1.
int FindFreeVoice();

// The effect volume in percent, 100 at start; the setter clamps to 0..100.
uint8_t EffectVolume();
void SetEffectVolume(int percent);

// Empties every slot without releasing: the library is deleting the sounds itself.
void ForgetVoices();
