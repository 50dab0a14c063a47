#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/ldr_bit_reader.h"

// The resumable LZSS decoder of ".comp" files and compressed archive entries: literals and
// matches into a ring of the last 4096 output bytes.
class CLdrDecompressor {
public:
    static constexpr uint32_t kRingSize = 4096;

    // The file must stand at the first byte of the bit stream.
    explicit CLdrDecompressor(CFile* file);
    virtual ~CLdrDecompressor();
    CLdrDecompressor(const CLdrDecompressor&) = delete;
    CLdrDecompressor& operator=(const CLdrDecompressor&) = delete;

    // Writes exactly n bytes to out, continuing the stream where the last call stopped (inside a
    // match if need be). Returns how many of them came from the stream: fewer than n when the
    // stream is truncated, in which case the rest decodes from zero bits.
    virtual size_t Decode(uint8_t* out, size_t n);

    // True once the stream ran past the end of its file.
    bool HasOverrun() const { return m_reader.HasOverrun(); }

private:
    // Copies a match of length bytes (no more than fit before stop) from distance bytes back,
    // where start is the first byte this call wrote; earlier bytes come from the ring.
    uint8_t* Copy(const uint8_t* start, uint8_t* out, uint32_t distance, uint32_t length) const;
    // Keeps the last bytes written for the next call's matches.
    void Remember(const uint8_t* start, size_t written);

    CLdrBitReader m_reader;
    // Starts zero-filled, so a reference before the first output byte yields zeros.
    std::unique_ptr<uint8_t[]> m_ring;
    uint32_t m_ringPosition = 0;
    uint32_t m_pendingLength = 0;
    uint32_t m_pendingDistance = 0;
};

// The most output one byte of stream can give: the longest match (512 bytes) takes 21 bits.
uint64_t LdrMaxDecodedSize(uint64_t streamBytes);
