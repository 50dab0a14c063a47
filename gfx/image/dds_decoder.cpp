/*
 * Turns the first surface of a DDS file into an 8-bit RGBA image and ignores whatever follows it.
 * DecodeDds checks the header and picks a path from the pixel format flags: DecodeBlocks for DXT1,
 * DXT3 and DXT5, DecodeMasked for uncompressed pixels. Both paths request all their pixel data as
 * one span before creating the image, so a file that is too short gives no image instead of a
 * partial one.
 */
#include <array>
#include <cstring>

#include "foundation/byte_reader.h"
#include "gfx/image/image_formats.h"

namespace platform::image_formats {

namespace {

constexpr uint32_t kMagic = 0x20534444;  // "DDS "
constexpr size_t kHeaderSize = 124;
constexpr size_t kDataOffset = 4 + kHeaderSize;

// Header fields, as offsets from the start of the file.
constexpr size_t kDepthField = 24;
constexpr size_t kPixelFormat = 76;
constexpr size_t kCaps2Field = 112;

constexpr uint32_t kFlagDepth = 0x800000;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;

constexpr uint32_t kPixelAlphaPixels = 0x1;
constexpr uint32_t kPixelAlpha = 0x2;
constexpr uint32_t kPixelFourCc = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kPixelLuminance = 0x20000;

// The first character lands in the lowest byte, matching a little-endian read of the file: DXT1 is
// 0x31545844. The casts to uint8_t stop a negative char from spreading its sign into the higher
// bytes.
constexpr uint32_t FourCc(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

struct PixelFormat {
    uint32_t flags;
    uint32_t fourCc;
    uint32_t bitCount;
    uint32_t masks[4];  // red, green, blue, alpha
};

using Rgba = std::array<uint8_t, 4>;

// Expands a 5- or 6-bit channel of a 565 colour to 8 bits by repeating its top bits.
Rgba Color565(uint16_t value) {
    const int r = value >> 11 & 0x1F;
    const int g = value >> 5 & 0x3F;
    const int b = value & 0x1F;
    // Red 16 becomes 128 | 4 = 132 and red 31 becomes 248 | 7 = 255, so full intensity stays full.
    return {uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255};
}

uint8_t Mix(int a, int b, int weightA, int weightB) {
    const int total = weightA + weightB;
    // Adding half the total rounds to the nearest value: 10 and 20 weighted 1 to 2 give 51 / 3 =
    // 17, where plain truncation would give 16.
    return uint8_t((a * weightA + b * weightB + total / 2) / total);
}

// The four colours of a colour block; in the three-colour mode of DXT1 the fourth is transparent.
std::array<Rgba, 4> BlockPalette(uint16_t c0, uint16_t c1, bool allowThreeColors) {
    const Rgba a = Color565(c0);
    const Rgba b = Color565(c1);
    std::array<Rgba, 4> palette{a, b, {}, {}};
    // The order of the two stored colours selects the mode, so they must not be swapped or sorted
    // before this test. DXT3 and DXT5 blocks use four colours whatever the order.
    const bool fourColors = !allowThreeColors || c0 > c1;
    for (int i = 0; i < 3; ++i) {
        if (fourColors) {
            palette[2][i] = Mix(a[i], b[i], 2, 1);
            palette[3][i] = Mix(a[i], b[i], 1, 2);
        } else {
            palette[2][i] = Mix(a[i], b[i], 1, 1);
            palette[3][i] = 0;
        }
    }
    palette[2][3] = 255;
    palette[3][3] = fourColors ? 255 : 0;
    return palette;
}

// Decodes the 4 x 4 colours of an 8-byte colour block into texel rows of the block.
void DecodeColorBlock(const uint8_t* block, bool allowThreeColors, Rgba texels[16]) {
    CByteReader ends(block, 4);
    const uint16_t c0 = ends.ReadU16();
    const uint16_t c1 = ends.ReadU16();
    const std::array<Rgba, 4> palette = BlockPalette(c0, c1, allowThreeColors);
    for (int i = 0; i < 16; ++i) {
        // Each byte after the two end colours holds one row, two bits per texel from the lowest
        // up: texel 6 takes bits 4 and 5 of byte 5.
        const int index = block[4 + i / 4] >> (2 * (i % 4)) & 3;
        texels[i] = palette[index];
    }
}

void DecodeExplicitAlpha(const uint8_t* block, Rgba texels[16]) {
    for (int i = 0; i < 16; ++i) {
        // Two texels share a byte, the low half first. Multiplying by 17 spreads 0..15 over
        // 0..255: 8 gives 136 and 15 gives 255.
        const int nibble = block[i / 2] >> (4 * (i % 2)) & 0xF;
        texels[i][3] = uint8_t(nibble * 17);
    }
}

void DecodeInterpolatedAlpha(const uint8_t* block, Rgba texels[16]) {
    const int a0 = block[0];
    const int a1 = block[1];
    std::array<uint8_t, 8> alpha{uint8_t(a0), uint8_t(a1)};
    // The order of the end values selects the table: six steps between them, or four steps plus
    // fixed 0 and 255. With 240 and 100, entry 2 is (240 * 6 + 100 * 1 + 3) / 7 = 220.
    if (a0 > a1) {
        for (int k = 2; k < 8; ++k) {
            alpha[k] = Mix(a0, a1, 8 - k, k - 1);
        }
    } else {
        for (int k = 2; k < 6; ++k) {
            alpha[k] = Mix(a0, a1, 6 - k, k - 1);
        }
        alpha[6] = 0;
        alpha[7] = 255;
    }
    // The 3-bit indices cross byte borders (texel 2 uses bits 6 to 8), so the six bytes are first
    // joined into one 48-bit number.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) {
        bits |= uint64_t{block[2 + i]} << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        texels[i][3] = alpha[bits >> (3 * i) & 7];
    }
}

enum class BlockKind { Dxt1, Dxt3, Dxt5 };

std::optional<Image> DecodeBlocks(CByteReader& file, uint32_t width, uint32_t height,
                                  BlockKind kind) {
    const uint64_t blockBytes = kind == BlockKind::Dxt1 ? 8 : 16;
    // Partial blocks at the edges are stored whole, so the count rounds up: a width of 5 takes (5
    // + 3) / 4 = 2 blocks. The 64-bit type keeps the addition and the byte count below from
    // wrapping at 32 bits.
    const uint64_t blocksWide = (uint64_t{width} + 3) / 4;
    const uint64_t blocksHigh = (uint64_t{height} + 3) / 4;
    file.Seek(kDataOffset);
    const uint8_t* block = file.ReadSpan(blocksWide * blocksHigh * blockBytes);
    if (!block) {
        return std::nullopt;
    }
    Image image(width, height);
    for (uint64_t by = 0; by < blocksHigh; ++by) {
        for (uint64_t bx = 0; bx < blocksWide; ++bx, block += blockBytes) {
            Rgba texels[16];
            switch (kind) {
                case BlockKind::Dxt1:
                    DecodeColorBlock(block, true, texels);
                    break;
                case BlockKind::Dxt3:
                    // The colours are in the second half of the 16 bytes. They must be decoded
                    // first, because DecodeColorBlock also writes the alpha of each texel and
                    // would overwrite the values from the first half.
                    DecodeColorBlock(block + 8, false, texels);
                    DecodeExplicitAlpha(block, texels);
                    break;
                case BlockKind::Dxt5:
                    DecodeColorBlock(block + 8, false, texels);
                    DecodeInterpolatedAlpha(block, texels);
                    break;
            }
            for (int i = 0; i < 16; ++i) {
                const uint64_t x = bx * 4 + i % 4;
                const uint64_t y = by * 4 + i / 4;
                // Drops the padding texels of edge blocks: at width 5 the second block supplies
                // only column 4.
                if (x < width && y < height) {
                    std::memcpy(image.At(uint32_t(x), uint32_t(y)), texels[i].data(), 4);
                }
            }
        }
    }
    return image;
}

struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    // The 8-bit value of every raw value of a channel of up to 8 bits, so a pixel costs no
    // division.
    std::array<uint8_t, 256> scaled{};
};

uint8_t Scale(uint32_t raw, uint32_t max) {
    // Rounds to nearest, in 64 bits because a raw value may fill all 32: raw 16 of 31 gives (4080
    // + 15) / 31 = 132. The maximum must not be 0.
    return uint8_t((uint64_t{raw} * 255 + max / 2) / max);
}

Channel ChannelOf(uint32_t mask) {
    Channel channel;
    channel.mask = mask;
    // A zero mask has no lowest set bit for the loop below to find. The channel keeps its zero
    // table, so Extract reads it as 0.
    if (mask == 0) {
        return channel;
    }
    while ((mask >> channel.shift & 1) == 0) {
        ++channel.shift;
    }
    // The mask 0xF800 gives shift 11 and maximum 31.
    channel.max = mask >> channel.shift;
    // The second bound stops channels wider than 8 bits from running past the table.
    for (uint32_t raw = 0; raw <= channel.max && raw < channel.scaled.size(); ++raw) {
        channel.scaled[raw] = Scale(raw, channel.max);
    }
    return channel;
}

uint8_t Extract(const Channel& channel, uint32_t value) {
    const uint32_t raw = (value & channel.mask) >> channel.shift;
    // Raw values of 256 and more occur only in channels wider than 8 bits and are scaled on the
    // spot.
    return raw < channel.scaled.size() ? channel.scaled[raw] : Scale(raw, channel.max);
}

// Uncompressed pixels described by bit masks: RGB with or without alpha, luminance, alpha only.
std::optional<Image> DecodeMasked(CByteReader& file, uint32_t width, uint32_t height,
                                  const PixelFormat& format) {
    const uint32_t bytesPerPixel = format.bitCount / 8;
    if (format.bitCount % 8 != 0 || bytesPerPixel < 1 || bytesPerPixel > 4) {
        return std::nullopt;
    }
    // Rows are taken as tightly packed; the pitch comes from the width, not from the header.
    const uint64_t pitch = uint64_t{width} * bytesPerPixel;
    file.Seek(kDataOffset);
    const uint8_t* row = file.ReadSpan(pitch * height);
    if (!row) {
        return std::nullopt;
    }
    const bool luminance = format.flags & kPixelLuminance;
    // DecodeDds calls this only with an RGB, luminance or alpha flag set, so without the first two
    // the alpha flag is set and hasAlpha is true as well.
    const bool alphaOnly = (format.flags & (kPixelRgb | kPixelLuminance)) == 0;
    const bool hasAlpha = format.flags & (kPixelAlphaPixels | kPixelAlpha);
    const Channel red = ChannelOf(format.masks[0]);
    const Channel green = ChannelOf(format.masks[1]);
    const Channel blue = ChannelOf(format.masks[2]);
    // An alpha-only format without a mask takes its alpha from the lowest byte.
    const Channel alpha = ChannelOf(alphaOnly && format.masks[3] == 0 ? 0xFFu : format.masks[3]);
    // Colour needs at least the red mask, which also carries luminance; missing green or blue
    // masks are accepted and read as 0.
    if ((!alphaOnly && red.mask == 0) || (hasAlpha && alpha.mask == 0)) {
        return std::nullopt;
    }
    Image image(width, height);
    for (uint32_t y = 0; y < height; ++y, row += pitch) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* source = row + size_t{x} * bytesPerPixel;
            uint32_t value = 0;
            for (uint32_t i = 0; i < bytesPerPixel; ++i) {
                // Joining the bytes lowest first gives the same value on any host and handles
                // 3-byte pixels.
                value |= uint32_t{source[i]} << (8 * i);
            }
            uint8_t* out = image.At(x, y);
            if (alphaOnly) {
                out[0] = out[1] = out[2] = 0;
            } else if (luminance) {
                out[0] = out[1] = out[2] = Extract(red, value);
            } else {
                out[0] = Extract(red, value);
                out[1] = green.mask ? Extract(green, value) : 0;
                out[2] = blue.mask ? Extract(blue, value) : 0;
            }
            out[3] = hasAlpha ? Extract(alpha, value) : 255;
        }
    }
    return image;
}

}  // namespace

bool LooksLikeDds(const uint8_t* data, size_t size) {
    CByteReader file(data, size);
    // Ok() rejects data too short to hold the four bytes.
    return file.ReadU32() == kMagic && file.Ok();
}

std::optional<Image> DecodeDds(const uint8_t* data, size_t size) {
    CByteReader file(data, size);
    // The reads advance the file, so their order matters: the magic is at 0 and the header size at
    // 4. The length check comes first and covers the header fields read below.
    if (file.Remaining() < kDataOffset || file.ReadU32() != kMagic ||
        file.ReadU32() != kHeaderSize) {
        return std::nullopt;
    }
    const uint32_t flags = file.ReadU32();
    // Height is stored before width.
    const uint32_t height = file.ReadU32();
    const uint32_t width = file.ReadU32();
    file.Seek(kDepthField);
    const uint32_t depth = file.ReadU32();
    // The first four bytes of the pixel format are skipped; its flags follow them.
    file.Seek(kPixelFormat + 4);
    PixelFormat format;
    format.flags = file.ReadU32();
    format.fourCc = file.ReadU32();
    format.bitCount = file.ReadU32();
    for (uint32_t& mask : format.masks) {
        mask = file.ReadU32();
    }
    file.Seek(kCaps2Field);
    const uint32_t caps2 = file.ReadU32();
    // The depth counts only when its flag is set, and a depth of 1 is still a flat picture.
    if ((caps2 & (kCaps2CubeMap | kCaps2Volume)) || ((flags & kFlagDepth) && depth > 1)) {
        return std::nullopt;
    }
    if (!IsAcceptableImageSize(width, height)) {
        return std::nullopt;
    }
    // Tested before the mask flags, so a format with a four-character code is not read as masked
    // pixels even if those flags are also set.
    if (format.flags & kPixelFourCc) {
        switch (format.fourCc) {
            case FourCc('D', 'X', 'T', '1'):
                return DecodeBlocks(file, width, height, BlockKind::Dxt1);
            case FourCc('D', 'X', 'T', '3'):
                return DecodeBlocks(file, width, height, BlockKind::Dxt3);
            case FourCc('D', 'X', 'T', '5'):
                return DecodeBlocks(file, width, height, BlockKind::Dxt5);
            default:
                return std::nullopt;
        }
    }
    if (format.flags & (kPixelRgb | kPixelLuminance | kPixelAlpha)) {
        return DecodeMasked(file, width, height, format);
    }
    return std::nullopt;
}

}  // namespace platform::image_formats
