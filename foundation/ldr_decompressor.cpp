#include "foundation/ldr_decompressor.h"

namespace {

constexpr uint32_t kRingMask = CLdrDecompressor::kRingSize - 1;
constexpr uint64_t kLongestMatch = 512;
constexpr uint64_t kLongestMatchBits = 21;

}  // namespace

uint64_t LdrMaxDecodedSize(uint64_t streamBytes) {
    return (streamBytes * 8 + kLongestMatchBits - 1) / kLongestMatchBits * kLongestMatch;
}

CLdrDecompressor::CLdrDecompressor(CFile* file)
    : CLdrBitReader(file), m_ring(std::make_unique<uint8_t[]>(kRingSize)) {}

CLdrDecompressor::~CLdrDecompressor() = default;

size_t CLdrDecompressor::Decode(uint8_t* out, size_t n) {
    const uint8_t* start = out;
    const size_t requested = n;
    // Bytes written while the stream still stood within its file.
    size_t good = HasOverrun() ? 0 : requested;
    auto markOverrun = [&] {
        if (HasOverrun() && good == requested) {
            good = static_cast<size_t>(out - start);
        }
    };
    while (n > 0) {
        uint32_t length = 0;
        uint32_t distance = 0;
        if (m_pending) {
            length = m_pendingLength;
            distance = m_pendingDistance;
            m_pending = false;
        } else if (ReadBits(1) == 0) {
            const auto literal = static_cast<uint8_t>(ReadBits(8));
            markOverrun();
            *out++ = literal;
            m_ring[m_ringPosition] = literal;
            m_ringPosition = (m_ringPosition + 1) & kRingMask;
            --n;
            continue;
        } else {
            distance = ReadBits(1) ? ReadBits(12) + 1 : ReadBits(8) + 1;
            if (ReadBits(1) == 0) {
                length = 2;
            } else {
                length = ReadBits(1) ? ReadBits(9) + 1 : ReadBits(2) + 3;
            }
            markOverrun();
        }
        if (length > n) {
            m_pending = true;
            m_pendingLength = length - static_cast<uint32_t>(n);
            m_pendingDistance = distance;
            length = static_cast<uint32_t>(n);
        }
        Copy(out, distance, length);
        n -= length;
    }
    return good;
}

void CLdrDecompressor::Copy(uint8_t*& out, uint32_t distance, uint32_t length) {
    uint32_t source = (m_ringPosition - distance) & kRingMask;
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t byte = m_ring[source];
        *out++ = byte;
        m_ring[m_ringPosition] = byte;
        m_ringPosition = (m_ringPosition + 1) & kRingMask;
        source = (source + 1) & kRingMask;
    }
}
