/*
 * Decodes an LZSS bit stream in pieces of the size the caller asks for. Each token starts with a
 * flag bit: 0 brings an 8-bit literal, 1 a distance and a length to copy from earlier output. Copy
 * takes those bytes from this call's output or, further back, from a ring that Remember fills at
 * the end of each call. A match that does not fit is finished by the next call, so calls must
 * follow one another through the stream.
 */
#include "foundation/ldr_decompressor.h"

#include <algorithm>
#include <cstring>

namespace {

// Wraps ring positions, which needs kRingSize to be a power of two. Distances go up to 4096, so
// the ring must hold at least that many bytes.
constexpr uint32_t kRingMask = CLdrDecompressor::kRingSize - 1;
constexpr uint64_t kLongestMatch = 512;
// The cheapest token for 512 bytes: flag, distance choice, 8 distance bits, two length choices and
// 9 length bits.
constexpr uint64_t kLongestMatchBits = 21;

}  // namespace

// An upper bound that takes the whole stream as longest matches and rounds up for a last partial
// one: 21 bytes are 168 bits, or 8 matches, so 4096 bytes.
uint64_t LdrMaxDecodedSize(uint64_t streamBytes) {
    return (streamBytes * 8 + kLongestMatchBits - 1) / kLongestMatchBits * kLongestMatch;
}

CLdrDecompressor::CLdrDecompressor(CFile* file)
    : m_reader(file), m_ring(std::make_unique<uint8_t[]>(kRingSize)) {}

CLdrDecompressor::~CLdrDecompressor() = default;

size_t CLdrDecompressor::Decode(uint8_t* out, size_t n) {
    uint8_t* const start = out;
    uint8_t* const stop = out + n;
    CLdrBitReader::Cursor bits = m_reader.Load();
    // Bytes written while the stream still stood within its file.
    size_t good = bits.Overrun() ? 0 : n;
    // Nothing is written yet in this call, so the rest of the match begins in the ring. The
    // distance still holds, as Remember has moved the ring position on by all the bytes written.
    if (m_pendingLength > 0) {
        const auto length =
            static_cast<uint32_t>(std::min<size_t>(m_pendingLength, static_cast<size_t>(n)));
        out = Copy(start, out, m_pendingDistance, length);
        m_pendingLength -= length;
    }
    while (out < stop) {
        if (bits.NeedsRefill()) {
            bits = m_reader.Refill(bits);
        }
        // A token takes at most 25 bits; one fill gives 56.
        bits.Fill();
        if (bits.Take(1) == 0) {
            const auto literal = static_cast<uint8_t>(bits.Take(8));
            // Only the first overrun is noted, at the bytes before the token that ran past the
            // end. Decoding goes on with zero bits, so all n bytes are written in any case.
            if (good == n && bits.Overrun()) {
                good = static_cast<size_t>(out - start);
            }
            *out++ = literal;
            continue;
        }
        // Twelve bits give distances 1 to 4096, eight bits 1 to 256.
        const uint32_t distance = (bits.Take(1) ? bits.Take(12) : bits.Take(8)) + 1;
        uint32_t length = 2;
        if (bits.Take(1) != 0) {
            // The long form gives 1 to 512, the short one 3 to 6; without either the length is 2.
            length = bits.Take(1) ? bits.Take(9) + 1 : bits.Take(2) + 3;
        }
        if (good == n && bits.Overrun()) {
            good = static_cast<size_t>(out - start);
        }
        const auto room = static_cast<size_t>(stop - out);
        if (length > room) {
            // A match of 100 with room for 30 leaves 70 for the next call.
            m_pendingLength = length - static_cast<uint32_t>(room);
            m_pendingDistance = distance;
            length = static_cast<uint32_t>(room);
        }
        out = Copy(start, out, distance, length);
    }
    m_reader.Store(bits);
    Remember(start, n);
    return good;
}

uint8_t* CLdrDecompressor::Copy(const uint8_t* start, uint8_t* out, uint32_t distance,
                                uint32_t length) const {
    // The first bytes of a call may reach back into the previous call's output.
    while (length > 0 && distance > static_cast<size_t>(out - start)) {
        // With 2 bytes written and a distance of 5, this is 3: the third byte from the end of the
        // earlier output.
        const auto back = static_cast<uint32_t>(distance - static_cast<size_t>(out - start));
        *out++ = m_ring[(m_ringPosition - back) & kRingMask];
        --length;
    }
    if (length == 0) {
        return out;
    }
    const uint8_t* from = out - distance;
    if (distance >= length) {
        std::memcpy(out, from, length);
        return out + length;
    }
    // Overlapping: the bytes repeat with the distance as their period, so each copy can take
    // everything written since from.
    while (length > 0) {
        // A distance of 3 and a length of 10 copy 3, 6 and then 1 byte; no chunk overlaps its
        // source.
        const auto chunk = std::min(length, static_cast<uint32_t>(out - from));
        std::memcpy(out, from, chunk);
        out += chunk;
        length -= chunk;
    }
    return out;
}

void CLdrDecompressor::Remember(const uint8_t* start, size_t written) {
    const auto kept = static_cast<uint32_t>(std::min<size_t>(written, kRingSize));
    const uint8_t* from = start + written - kept;
    // The position moves on by all bytes written, but only the last kept ones are stored, so they
    // start that much further along.
    const uint32_t at = (m_ringPosition + static_cast<uint32_t>(written) - kept) & kRingMask;
    const uint32_t first = std::min(kept, kRingSize - at);
    std::memcpy(m_ring.get() + at, from, first);
    // The part that passes the ring's end goes to its front; its length is 0 when nothing wraps.
    std::memcpy(m_ring.get(), from + first, kept - first);
    m_ringPosition = (m_ringPosition + static_cast<uint32_t>(written)) & kRingMask;
}
