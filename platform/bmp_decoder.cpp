/*
 * Turns the bytes of a BMP picture into an image of four bytes per pixel. The header is read at
 * fixed offsets, then format, size, palette range and pixel range are checked before the image is
 * created; the row loop relies on those checks and reads through raw pointers. A refused picture
 * gives nullopt, not a partly filled image.
 */
#include "platform/image_formats.h"

namespace platform::image_formats {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0;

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

BmpHeader ReadHeader(ByteReader& file) {
    return {file.U32(10),
            file.U32(14),
            static_cast<int32_t>(file.U32(18)),
            static_cast<int32_t>(file.U32(22)),
            file.U16(26),
            file.U16(28),
            file.U32(30),
            file.U32(46)};
}

}  // namespace

bool LooksLikeBmp(const uint8_t* data, size_t size) {
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

// Uncompressed 8-bit (palette), 24-bit and 32-bit pictures; rows are padded to four bytes and
// stored bottom-up unless the height is negative.
std::optional<Image> DecodeBmp(const uint8_t* data, size_t size) {
    ByteReader file(data, size);
    const BmpHeader header = ReadHeader(file);
    if (!file.Ok() || !LooksLikeBmp(data, size) || header.infoSize < kInfoHeaderSize ||
        header.planes != 1 || header.compression != kUncompressed) {
        return std::nullopt;
    }
    const int bits = header.bitsPerPixel;
    if (bits != 8 && bits != 24 && bits != 32) {
        return std::nullopt;
    }
    const bool topDown = header.height < 0;
    const uint64_t width = header.width < 0 ? 0 : uint64_t(header.width);
    // Widened before negating, because the lowest 32-bit height, -2147483648, has no positive
    // 32-bit counterpart.
    const uint64_t height = topDown ? uint64_t(-int64_t{header.height}) : uint64_t(header.height);
    if (!IsAcceptableImageSize(width, height)) {
        return std::nullopt;
    }
    // The palette starts after the info header's stated size, so a header longer than 40 bytes
    // moves it; with 40 it is at 54.
    const uint64_t paletteOffset = kFileHeaderSize + uint64_t{header.infoSize};
    const uint64_t paletteEntries = header.colorsUsed == 0 ? 256 : header.colorsUsed;
    if (bits == 8 && (paletteEntries > 256 || !file.Has(paletteOffset, paletteEntries * 4))) {
        return std::nullopt;
    }
    // Rounds the row up to a multiple of four: 5 pixels at 24 bits take 15 bytes, and (15 + 3) / 4
    // * 4 gives 16.
    const uint64_t stride = (width * bits / 8 + 3) / 4 * 4;
    if (!file.Has(header.dataOffset, stride * height)) {
        return std::nullopt;
    }
    Image image{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* source = data + header.dataOffset + row * stride;
        // In a bottom-up picture of height 3, row 0 of the file lands on y 2.
        const uint32_t y = topDown ? row : uint32_t(height) - 1 - row;
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* out = image.At(x, y);
            const uint8_t* pixel = source + size_t{x} * (bits / 8);
            if (bits == 8) {
                // An index past the palette reads as black rather than past the table.
                pixel =
                    *pixel < paletteEntries ? data + paletteOffset + size_t{*pixel} * 4 : nullptr;
            }
            // The file stores blue first, so the order is reversed here; the fourth byte of a
            // 32-bit pixel or palette entry is not used.
            out[0] = pixel ? pixel[2] : 0;
            out[1] = pixel ? pixel[1] : 0;
            out[2] = pixel ? pixel[0] : 0;
            out[3] = 255;
        }
    }
    return image;
}

}  // namespace platform::image_formats
