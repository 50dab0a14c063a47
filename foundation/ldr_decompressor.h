#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/ldr_bit_reader.h"

// The resumable LZSS decoder of ".comp" files and compressed archive entries: literals and
// matches into a ring of the last 4096 output bytes.
class CLdrDecompressor : public CLdrBitReader {
public:
    static constexpr uint32_t kRingSize = 4096;

    // The file must stand at the first byte of the bit stream.
    explicit CLdrDecompressor(CFile* file);
    ~CLdrDecompressor() override;

    // Writes exactly n bytes to out, continuing the stream where the last call stopped (inside a
    // match if need be). Returns how many of them came from the stream: fewer than n when the
    // stream is truncated, in which case the rest decodes from zero bits.
    virtual size_t Decode(uint8_t* out, size_t n);

private:
    void Copy(uint8_t*& out, uint32_t distance, uint32_t length);

    // Starts zero-filled, so a reference before the first output byte yields zeros.
    std::unique_ptr<uint8_t[]> m_ring;
    uint32_t m_ringPosition = 0;
    bool m_pending = false;
    uint32_t m_pendingLength = 0;
    uint32_t m_pendingDistance = 0;
};

// The most output one byte of stream can give: the longest match (512 bytes) takes 21 bits.
uint64_t LdrMaxDecodedSize(uint64_t streamBytes);
