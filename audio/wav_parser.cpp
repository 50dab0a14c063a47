#include "audio/wav_parser.h"

#include <cstring>

namespace {

constexpr size_t kMinimumSize = 44;
constexpr size_t kFormatOffset = 20;
constexpr uint32_t kFormatBytes = 16;
constexpr uint16_t kPcm = 1;

uint16_t ReadU16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

uint32_t ReadU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

bool HasId(const uint8_t* at, const char* id) {
    return std::memcmp(at, id, 4) == 0;
}

CWaveFormat ReadFormat(const uint8_t* at) {
    CWaveFormat format;
    format.formatTag = ReadU16(at);
    format.channels = ReadU16(at + 2);
    format.samplesPerSecond = ReadU32(at + 4);
    format.averageBytesPerSecond = ReadU32(at + 8);
    format.blockAlign = ReadU16(at + 12);
    format.bitsPerSample = ReadU16(at + 14);
    return format;
}

// RIFF chunks are padded to an even length; the pad byte is not counted in the size.
uint64_t ChunkEnd(uint64_t position, uint32_t chunkSize) {
    return position + 8 + chunkSize + (chunkSize & 1u);
}

}  // namespace

CWavImage ParseWav(const uint8_t* image, size_t size) {
    CWavImage result;
    if (!image || size < kMinimumSize) {
        return result;
    }
    if (!HasId(image, "RIFF") || !HasId(image + 8, "WAVE") || !HasId(image + 12, "fmt ")) {
        return result;
    }
    const uint32_t formatSize = ReadU32(image + 16);
    result.format = ReadFormat(image + kFormatOffset);
    const CWaveFormat& format = result.format;
    if (formatSize < kFormatBytes || format.formatTag != kPcm ||
        (format.channels != 1 && format.channels != 2)) {
        return result;
    }
    for (uint64_t position = ChunkEnd(12, formatSize); position + 8 <= size;) {
        const uint8_t* chunk = image + position;
        const uint32_t chunkSize = ReadU32(chunk + 4);
        if (HasId(chunk, "data")) {
            const uint64_t available = size - (position + 8);
            result.samples = chunk + 8;
            result.size = static_cast<uint32_t>(chunkSize < available ? chunkSize : available);
            result.valid = true;
            return result;
        }
        position = ChunkEnd(position, chunkSize);
    }
    return result;
}
