/*
 * Walks a byte span with one position and one failure flag. Reads and skips go through Take, which
 * alone checks the bounds and advances; Seek makes its own check. The position never passes the
 * size, which the subtractions here and in Remaining rely on.
 */
#include "foundation/byte_reader.h"

#include <cstring>

namespace {

// A zero-length span may come without a pointer; reads in place still get a valid address.
constexpr uint8_t kNoBytes = 0;

// Builds the value by shifts, so neither the host's byte order nor alignment matters: 34 12 in hex
// gives 0x1234. The count must not exceed 4.
uint32_t LittleEndian(const uint8_t* bytes, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value |= uint32_t{bytes[i]} << (8 * i);
    }
    return value;
}

}  // namespace

CByteReader::CByteReader(const void* data, size_t size)
    : m_data(data ? static_cast<const uint8_t*>(data) : &kNoBytes), m_size(data ? size : 0) {}

const uint8_t* CByteReader::Take(uint64_t n) {
    // Compares with what is left instead of adding n to the position, since that sum could wrap
    // for a huge n.
    if (!m_ok || n > m_size - m_position) {
        m_ok = false;
        return nullptr;
    }
    const uint8_t* at = m_data + m_position;
    m_position += static_cast<size_t>(n);
    return at;
}

uint8_t CByteReader::ReadU8() {
    const uint8_t* at = Take(1);
    return at ? *at : 0;
}

uint16_t CByteReader::ReadU16() {
    const uint8_t* at = Take(2);
    return at ? static_cast<uint16_t>(LittleEndian(at, 2)) : 0;
}

uint32_t CByteReader::ReadU32() {
    const uint8_t* at = Take(4);
    return at ? LittleEndian(at, 4) : 0;
}

int32_t CByteReader::ReadI32() {
    return static_cast<int32_t>(ReadU32());
}

float CByteReader::ReadFloat() {
    const uint32_t bits = ReadU32();
    float value;
    // Copying the bits avoids the undefined behaviour of reading an integer through a float
    // pointer.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool CByteReader::ReadBytes(void* out, size_t n) {
    const uint8_t* at = Take(n);
    // Leaves out untouched, so it may be null for zero bytes; a reader that has already failed
    // still gives false.
    if (n == 0) {
        return at != nullptr;
    }
    if (!at) {
        std::memset(out, 0, n);
        return false;
    }
    std::memcpy(out, at, n);
    return true;
}

const uint8_t* CByteReader::ReadSpan(size_t n) {
    return Take(n);
}

void CByteReader::Skip(uint64_t n) {
    Take(n);
}

void CByteReader::Seek(uint64_t offset) {
    // An offset equal to the size is allowed and leaves nothing to read. Seeking does not revive a
    // failed reader.
    if (!m_ok || offset > m_size) {
        m_ok = false;
        return;
    }
    m_position = static_cast<size_t>(offset);
}
