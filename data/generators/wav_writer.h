#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A chunk written between the format chunk and the "data" chunk.
struct WavChunk {
    std::string id;
    std::vector<uint8_t> body;
};

// What goes into a wave file; the defaults make a plain 16-bit mono PCM file.
struct WavSpec {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t samplesPerSecond = 22050;
    uint16_t bitsPerSample = 16;
    // Bytes of the format chunk: 16, or more with zero bytes after the PCM fields.
    uint32_t formatSize = 16;
    std::vector<WavChunk> chunksBeforeData;
    bool withData = true;
    std::vector<uint8_t> samples;
    // Written in place of the true size of the "data" chunk.
    std::optional<uint32_t> dataSize;
};

std::vector<uint8_t> WriteWav(const WavSpec& spec);

// 16-bit mono samples as little-endian bytes.
std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples);

// A short effect: a tone gliding from one pitch to another, mixed with noise, under a
// fast-attack decaying envelope. Same arguments, same samples.
struct EffectSound {
    float startHz = 440.0f;
    float endHz = 440.0f;
    float seconds = 0.2f;
    float noise = 0.0f;  // share of noise, 0..1
    uint32_t seed = 1;
};
std::vector<int16_t> SynthesizeEffect(const EffectSound& sound, uint32_t samplesPerSecond);

// The seed images of the wave parser's fuzz target, by file name: valid files of each sample
// layout and the malformed shapes the parser must refuse or cut.
std::vector<std::pair<std::string, std::vector<uint8_t>>> WavSeedImages();
