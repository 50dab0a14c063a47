#pragma once

#include <cstddef>
#include <cstdint>

// The 16 format bytes of a wave file.
struct CWaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

// Samples point into the parsed image and live as long as it does.
struct CWavImage {
    const uint8_t* samples = nullptr;
    uint32_t size = 0;
    CWaveFormat format;
    bool valid = false;
};

// A RIFF "WAVE" image with a PCM mono or stereo "fmt " chunk first and a "data" chunk somewhere
// after it. A "data" chunk longer than the image is cut at its end.
CWavImage ParseWav(const uint8_t* image, size_t size);
