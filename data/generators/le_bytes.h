/*
 * Appends integers and floats to a byte vector, low byte first on any host, with the wider writers
 * built on PutU16.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// Little-endian writers shared by the generators of every file format.
inline void PutU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    PutU16(out, value & 0xFFFFu);
    PutU16(out, value >> 16);
}

inline void PutF32(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    // Copies the bits unchanged: 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}
