#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "gfx/image/image.h"

// The decoders behind DecodeImage, one per file format. Each checks every size, offset and count
// it reads against the length of the data before touching the bytes.
namespace platform::image_formats {

// Little-endian reads at a checked offset; a read past the end fails and poisons the reader.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    size_t Size() const { return m_size; }
    const uint8_t* Data() const { return m_data; }
    // True when count bytes start at offset inside the data.
    bool Has(uint64_t offset, uint64_t count) const {
        return offset <= m_size && count <= m_size - offset;
    }

    uint8_t U8(size_t offset) { return Has(offset, 1) ? m_data[offset] : Fail(); }
    uint16_t U16(size_t offset) {
        return Has(offset, 2) ? static_cast<uint16_t>(m_data[offset] | m_data[offset + 1] << 8)
                              : Fail();
    }
    uint32_t U32(size_t offset) {
        if (!Has(offset, 4)) {
            return Fail();
        }
        return uint32_t{m_data[offset]} | uint32_t{m_data[offset + 1]} << 8 |
               uint32_t{m_data[offset + 2]} << 16 | uint32_t{m_data[offset + 3]} << 24;
    }

private:
    uint8_t Fail() {
        m_ok = false;
        return 0;
    }

    const uint8_t* m_data;
    size_t m_size;
    bool m_ok = true;
};

bool LooksLikeDds(const uint8_t* data, size_t size);
bool LooksLikePng(const uint8_t* data, size_t size);
bool LooksLikeJpeg(const uint8_t* data, size_t size);
bool LooksLikeBmp(const uint8_t* data, size_t size);
bool LooksLikePpm(const uint8_t* data, size_t size);
bool LooksLikeTga(const uint8_t* data, size_t size);

std::optional<Image> DecodeDds(const uint8_t* data, size_t size);
std::optional<Image> DecodePng(const uint8_t* data, size_t size);
std::optional<Image> DecodeJpeg(const uint8_t* data, size_t size);
std::optional<Image> DecodeBmp(const uint8_t* data, size_t size);
std::optional<Image> DecodePpm(const uint8_t* data, size_t size);
std::optional<Image> DecodeTga(const uint8_t* data, size_t size);

}  // namespace platform::image_formats
