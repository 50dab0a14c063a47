#pragma once

#include <cstddef>
#include <cstdint>

// Reads little-endian values from a span of bytes the caller keeps alive. A read that would pass
// the end takes nothing, gives zero and fails the reader for good, so a format reader can read a
// whole record and look at Ok() once.
class CByteReader {
public:
    CByteReader(const void* data, size_t size);

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    int32_t ReadI32();
    float ReadFloat();
    // Copies n bytes; on failure the output is zeroed.
    bool ReadBytes(void* out, size_t n);
    // The next n bytes in place; null when fewer remain.
    const uint8_t* ReadSpan(size_t n);
    void Skip(uint64_t n);
    // Moves to an offset from the start of the span; an offset past the end fails.
    void Seek(uint64_t offset);

    bool Ok() const { return m_ok; }
    size_t GetPosition() const { return m_position; }
    // Bytes left to read; none once the reader has failed.
    size_t Remaining() const { return m_ok ? m_size - m_position : 0; }
    size_t GetSize() const { return m_size; }

private:
    // The next n bytes, advancing past them; null (and failed) when fewer remain.
    const uint8_t* Take(uint64_t n);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_ok = true;
};
