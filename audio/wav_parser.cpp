/*
 * Checks the fixed RIFF header and the format fields with one forward reader, then hops from chunk
 * to chunk until "data" turns up. Every failure returns with valid still false, though format may
 * already be filled in.
 */
#include "audio/wav_parser.h"

#include <cstring>

#include "foundation/byte_reader.h"

namespace {

// 12 bytes of RIFF header, 8 + 16 of format chunk and 8 of data chunk header, so the reads before
// the loop stay inside the image.
constexpr size_t kMinimumSize = 44;
constexpr uint32_t kFormatBytes = 16;
constexpr uint16_t kPcm = 1;

bool HasId(const uint8_t* at, const char* id) {
    return at && std::memcmp(at, id, 4) == 0;
}

CWaveFormat ReadFormat(CByteReader& file) {
    CWaveFormat format;
    // Each read advances the reader, so these lines must keep the file's field order.
    format.formatTag = file.ReadU16();
    format.channels = file.ReadU16();
    format.samplesPerSecond = file.ReadU32();
    format.averageBytesPerSecond = file.ReadU32();
    format.blockAlign = file.ReadU16();
    format.bitsPerSample = file.ReadU16();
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
    CByteReader file(image, size);
    const uint8_t* riff = file.ReadSpan(4);
    file.Skip(4);
    const uint8_t* wave = file.ReadSpan(4);
    const uint8_t* formatId = file.ReadSpan(4);
    if (!HasId(riff, "RIFF") || !HasId(wave, "WAVE") || !HasId(formatId, "fmt ")) {
        return result;
    }
    const uint32_t formatSize = file.ReadU32();
    result.format = ReadFormat(file);
    const CWaveFormat& format = result.format;
    if (formatSize < kFormatBytes || format.formatTag != kPcm ||
        (format.channels != 1 && format.channels != 2)) {
        return result;
    }
    // With a 16-byte format chunk the search starts at 12 + 8 + 16 = 36. Positions are 64-bit so a
    // huge chunk size cannot wrap them backwards.
    for (uint64_t position = ChunkEnd(12, formatSize); position + 8 <= size;) {
        file.Seek(position);
        const uint8_t* id = file.ReadSpan(4);
        const uint32_t chunkSize = file.ReadU32();
        if (HasId(id, "data")) {
            const size_t available = file.Remaining();
            result.samples = image + file.GetPosition();
            // The smaller value never exceeds chunkSize, so the cast loses nothing.
            result.size = static_cast<uint32_t>(chunkSize < available ? chunkSize : available);
            result.valid = true;
            return result;
        }
        position = ChunkEnd(position, chunkSize);
    }
    return result;
}
