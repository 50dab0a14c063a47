#include <array>
#include <optional>

#include "foundation/byte_reader.h"
#include "gfx/image/image_formats.h"

namespace platform::image_formats {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kDataOffsetField = 10;
constexpr uint32_t kInfoHeaderSize = 40;
// Headers from this size on carry an alpha mask after the three colour masks.
constexpr uint32_t kAlphaMaskHeaderSize = 56;
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kBitFields = 3;
constexpr size_t kMasksOffset = kFileHeaderSize + kInfoHeaderSize;

struct BmpHeader {
    uint32_t dataOffset;
    uint32_t infoSize;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitsPerPixel;
    uint32_t compression;
    uint32_t colorsUsed;
};

BmpHeader ReadHeader(CByteReader& file) {
    BmpHeader header;
    file.Seek(kDataOffsetField);
    header.dataOffset = file.ReadU32();
    header.infoSize = file.ReadU32();
    header.width = file.ReadI32();
    header.height = file.ReadI32();
    header.planes = file.ReadU16();
    header.bitsPerPixel = file.ReadU16();
    header.compression = file.ReadU32();
    file.Skip(12);  // image size and resolution
    header.colorsUsed = file.ReadU32();
    return header;
}

// One channel of a bit-mask pixel: where its bits sit and how many there are.
class Channel {
public:
    Channel() = default;
    explicit Channel(uint32_t mask) : m_mask(mask) {
        if (mask == 0) {
            return;
        }
        while (!(mask & 1u)) {
            mask >>= 1;
            ++m_shift;
        }
        m_max = mask;
    }

    // Only a run of set bits scales to eight bits the way every writer means it.
    bool IsContiguous() const { return (m_max & (m_max + 1)) == 0; }
    uint8_t Read(uint32_t pixel, uint8_t absent) const {
        if (m_mask == 0) {
            return absent;
        }
        const uint64_t value = (pixel & m_mask) >> m_shift;
        return static_cast<uint8_t>((value * 255 + m_max / 2) / m_max);
    }

private:
    uint32_t m_mask = 0;
    uint32_t m_shift = 0;
    uint64_t m_max = 0;
};

// Blue, green, red, alpha. Without masks a 32-bit pixel is blue, green, red and an unused byte.
struct PixelMasks {
    std::array<Channel, 4> channels{Channel(0x000000FFu), Channel(0x0000FF00u),
                                    Channel(0x00FF0000u), Channel()};
};

std::optional<PixelMasks> ReadMasks(CByteReader& file, const BmpHeader& header) {
    PixelMasks masks;
    if (header.compression != kBitFields) {
        return masks;
    }
    file.Seek(kMasksOffset);
    const uint32_t red = file.ReadU32();
    const uint32_t green = file.ReadU32();
    const uint32_t blue = file.ReadU32();
    const uint32_t alpha = header.infoSize >= kAlphaMaskHeaderSize ? file.ReadU32() : 0;
    masks.channels = {Channel(blue), Channel(green), Channel(red), Channel(alpha)};
    for (const Channel& channel : masks.channels) {
        if (!channel.IsContiguous()) {
            return std::nullopt;
        }
    }
    return file.Ok() ? std::optional<PixelMasks>(masks) : std::nullopt;
}

bool IsSupportedLayout(const BmpHeader& header) {
    const int bits = header.bitsPerPixel;
    if (header.compression == kBitFields) {
        return bits == 32;
    }
    return header.compression == kUncompressed && (bits == 8 || bits == 24 || bits == 32);
}

}  // namespace

bool LooksLikeBmp(const uint8_t* data, size_t size) {
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

// Uncompressed 8-bit (palette), 24-bit and 32-bit pictures, and 32-bit pictures with bit masks
// (the alpha mask of the longer headers included); rows are padded to four bytes and stored
// bottom-up unless the height is negative.
std::optional<Image> DecodeBmp(const uint8_t* data, size_t size) {
    CByteReader file(data, size);
    const BmpHeader header = ReadHeader(file);
    if (!file.Ok() || !LooksLikeBmp(data, size) || header.infoSize < kInfoHeaderSize ||
        header.planes != 1 || !IsSupportedLayout(header)) {
        return std::nullopt;
    }
    const std::optional<PixelMasks> masks = ReadMasks(file, header);
    if (!masks) {
        return std::nullopt;
    }
    const int bits = header.bitsPerPixel;
    const bool topDown = header.height < 0;
    const uint64_t width = header.width < 0 ? 0 : uint64_t(header.width);
    const uint64_t height = topDown ? uint64_t(-int64_t{header.height}) : uint64_t(header.height);
    if (!IsAcceptableImageSize(width, height)) {
        return std::nullopt;
    }
    const uint64_t paletteOffset = kFileHeaderSize + uint64_t{header.infoSize};
    const uint64_t paletteEntries = header.colorsUsed == 0 ? 256 : header.colorsUsed;
    const uint8_t* palette = nullptr;
    if (bits == 8) {
        file.Seek(paletteOffset);
        palette = paletteEntries <= 256 ? file.ReadSpan(paletteEntries * 4) : nullptr;
        if (!palette) {
            return std::nullopt;
        }
    }
    const uint64_t stride = (width * bits / 8 + 3) / 4 * 4;
    file.Seek(header.dataOffset);
    const uint8_t* rows = file.ReadSpan(stride * height);
    if (!rows) {
        return std::nullopt;
    }
    Image image{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* source = rows + row * stride;
        const uint32_t y = topDown ? row : uint32_t(height) - 1 - row;
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* out = image.At(x, y);
            const uint8_t* pixel = source + size_t{x} * (bits / 8);
            if (bits == 32) {
                const uint32_t value = CByteReader(pixel, 4).ReadU32();
                out[0] = masks->channels[2].Read(value, 0);
                out[1] = masks->channels[1].Read(value, 0);
                out[2] = masks->channels[0].Read(value, 0);
                out[3] = masks->channels[3].Read(value, 255);
                continue;
            }
            if (bits == 8) {
                // An index past the palette reads as black rather than past the table.
                pixel = *pixel < paletteEntries ? palette + size_t{*pixel} * 4 : nullptr;
            }
            out[0] = pixel ? pixel[2] : 0;
            out[1] = pixel ? pixel[1] : 0;
            out[2] = pixel ? pixel[0] : 0;
            out[3] = 255;
        }
    }
    return image;
}

}  // namespace platform::image_formats
