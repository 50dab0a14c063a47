#pragma once

#include <cstdint>
#include <vector>

// Interleaved 16-bit stereo samples encoded as a constant-bit-rate MP3 image; empty on failure.
std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& stereo, uint32_t samplesPerSecond);

// A calm menu loop: a slow chord progression with a soft pulse, seconds long, stereo.
std::vector<int16_t> SynthesizeMusic(float seconds, uint32_t samplesPerSecond);
