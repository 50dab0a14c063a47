/*
 * Turns a picture into the bytes of a DDS texture: a 128-byte header followed by a single image.
 * WriteDds looks up the pixel format first, and its FourCC flag decides the path: block-compressed
 * formats go through 4x4 texel blocks, the others are written pixel by pixel through channel
 * masks. The block encoders choose end points and indices and leave the bit layout to
 * PackColorBlock and PackAlphaBlock, which callers with ready-made indices can use directly. No
 * state is kept between calls; the results are byte vectors returned by value.
 */
#include "data/generators/dds_writer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "data/generators/le_bytes.h"

namespace datagen {

namespace {

// The first character lands in the lowest byte, so a little-endian write puts the letters in the
// file in reading order: "DXT1" becomes 0x31545844.
constexpr uint32_t FourCc(const char text[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
           uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24;
}

using Rgba = std::array<int, 4>;

// Drops the low bits instead of rounding, so nearby colours can collapse to the same value: red
// 248 to 255 all give 31.
uint16_t To565(const uint8_t* pixel) {
    return uint16_t((pixel[0] >> 3) << 11 | (pixel[1] >> 2) << 5 | pixel[2] >> 3);
}

// Repeats the top bits of each channel in the freed low bits, so the full range is reached: 31
// becomes 248 | 7 = 255, and 0 stays 0.
Rgba From565(uint16_t value) {
    const int r = value >> 11 & 0x1F;
    const int g = value >> 5 & 0x3F;
    const int b = value & 0x1F;
    return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2, 255};
}

// Weighted mean rounded to nearest for non-negative input; Mix(255, 0, 2, 1) is (510 + 1) / 3 =
// 170. The weights must not sum to zero.
int Mix(int a, int b, int weightA, int weightB) {
    const int total = weightA + weightB;
    return (a * weightA + b * weightB + total / 2) / total;
}

// Squared distance over red, green and blue; alpha plays no part, so the alpha entries of a
// palette need not be meaningful.
int Distance(const Rgba& a, const uint8_t* pixel) {
    int sum = 0;
    for (int i = 0; i < 3; ++i) {
        sum += (a[i] - pixel[i]) * (a[i] - pixel[i]);
    }
    return sum;
}

// The sixteen texels of the block at (bx, by), the edge texels repeated for partial blocks.
std::array<const uint8_t*, 16> BlockTexels(const platform::Image& image, uint32_t bx, uint32_t by) {
    std::array<const uint8_t*, 16> texels{};
    for (uint32_t i = 0; i < 16; ++i) {
        // In an image 6 wide, block 1 reads columns 4, 5, 5, 5. A width or height of 0 would wrap
        // around here, but EncodeBlocks then has no blocks to ask for.
        const uint32_t x = std::min(bx * 4 + i % 4, image.width - 1);
        const uint32_t y = std::min(by * 4 + i / 4, image.height - 1);
        texels[i] = image.At(x, y);
    }
    return texels;
}

// Only good for ordering texels: the weights sum to 10 and the result is not scaled back to
// 0..255.
int Luma(const uint8_t* pixel) {
    return pixel[0] * 3 + pixel[1] * 6 + pixel[2];
}

// End points from the brightest and darkest texel; indices by the nearest palette colour.
std::vector<uint8_t> EncodeColorBlock(const std::array<const uint8_t*, 16>& texels,
                                      bool punchThrough) {
    // Texel 0 is a provisional choice and may itself be transparent. The alpha tests in the loop
    // then replace it with the first opaque texel whatever its brightness. If all sixteen are
    // transparent it stays, which does no harm as every index becomes 3.
    const uint8_t* bright = texels[0];
    const uint8_t* dark = texels[0];
    bool anyTransparent = false;
    for (const uint8_t* texel : texels) {
        if (punchThrough && texel[3] < 128) {
            anyTransparent = true;
            continue;
        }
        if (Luma(texel) > Luma(bright) || (punchThrough && bright[3] < 128)) {
            bright = texel;
        }
        if (Luma(texel) < Luma(dark) || (punchThrough && dark[3] < 128)) {
            dark = texel;
        }
    }
    uint16_t c0 = To565(bright);
    uint16_t c1 = To565(dark);
    // Four colours need c0 > c1; three colours and transparency need c0 <= c1.
    const bool threeColors = anyTransparent;
    // Brightness order is not packed order: pure green is brighter than pure red by Luma, yet
    // packs to 0x07E0 against 0xF800. The swap must come before the palette is built, since the
    // indices refer to the final order.
    if (threeColors ? c0 > c1 : c0 < c1) {
        std::swap(c0, c1);
    }
    if (!threeColors && c0 == c1) {
        // A flat block: any index gives the colour; 0 keeps c0 > c1 irrelevant.
        const int zeros[16] = {};
        return PackColorBlock(c0, c1, zeros);
    }
    // The palette starts from the decoded 565 values, not the source texels, so the nearest-colour
    // search compares against what a reader will reconstruct.
    const Rgba a = From565(c0);
    const Rgba b = From565(c1);
    std::array<Rgba, 4> palette{a, b, {}, {}};
    for (int i = 0; i < 3; ++i) {
        // Three-colour blocks have one midpoint, and entry 3 is transparent black. Four-colour
        // blocks have two steps, at one and two thirds of the way from a to b.
        palette[2][i] = threeColors ? Mix(a[i], b[i], 1, 1) : Mix(a[i], b[i], 2, 1);
        palette[3][i] = threeColors ? 0 : Mix(a[i], b[i], 1, 2);
    }
    const int colors = threeColors ? 3 : 4;
    int indices[16];
    for (int t = 0; t < 16; ++t) {
        if (threeColors && texels[t][3] < 128) {
            indices[t] = 3;
            continue;
        }
        int best = 0;
        for (int p = 1; p < colors; ++p) {
            // The strict comparison keeps the lowest index on a tie.
            if (Distance(palette[p], texels[t]) < Distance(palette[best], texels[t])) {
                best = p;
            }
        }
        indices[t] = best;
    }
    return PackColorBlock(c0, c1, indices);
}

// Four bits per texel, rounded to nearest: alpha 128 gives (1920 + 127) / 255 = 8. Even texels
// take the low half of a byte, odd ones the high half.
std::vector<uint8_t> EncodeExplicitAlpha(const std::array<const uint8_t*, 16>& texels) {
    std::vector<uint8_t> block(8, 0);
    for (int t = 0; t < 16; ++t) {
        const int nibble = (texels[t][3] * 15 + 127) / 255;
        block[t / 2] |= uint8_t(nibble << (4 * (t % 2)));
    }
    return block;
}

std::vector<uint8_t> EncodeInterpolatedAlpha(const std::array<const uint8_t*, 16>& texels) {
    int high = 0;
    int low = 255;
    for (const uint8_t* texel : texels) {
        high = std::max<int>(high, texel[3]);
        low = std::min<int>(low, texel[3]);
    }
    // Equal end points would select the other alpha mode, with six blended values, but index 0
    // means the first end point in both modes.
    if (high == low) {
        const int zeros[16] = {};
        return PackAlphaBlock(uint8_t(high), uint8_t(low), zeros);
    }
    std::array<int, 8> values{high, low};
    for (int k = 2; k < 8; ++k) {
        // With high above low a reader blends in sevenths, and these weights must match it: for
        // 255 and 0, entry 2 is 219 (6:1) and entry 7 is 36 (1:6).
        values[k] = Mix(high, low, 8 - k, k - 1);
    }
    int indices[16];
    for (int t = 0; t < 16; ++t) {
        int best = 0;
        for (int k = 1; k < 8; ++k) {
            if (std::abs(values[k] - texels[t][3]) < std::abs(values[best] - texels[t][3])) {
                best = k;
            }
        }
        indices[t] = best;
    }
    return PackAlphaBlock(uint8_t(high), uint8_t(low), indices);
}

// Blocks go row by row, sizes rounded up, so a 6x6 image takes 2x2 blocks. The alpha half must
// precede the colour half: 16 bytes a block for Dxt3 and Dxt5, 8 for the Dxt1 kinds.
std::vector<uint8_t> EncodeBlocks(const platform::Image& image, DdsFormat format) {
    std::vector<uint8_t> payload;
    const uint32_t blocksWide = (image.width + 3) / 4;
    const uint32_t blocksHigh = (image.height + 3) / 4;
    for (uint32_t by = 0; by < blocksHigh; ++by) {
        for (uint32_t bx = 0; bx < blocksWide; ++bx) {
            const auto texels = BlockTexels(image, bx, by);
            if (format == DdsFormat::Dxt3) {
                const auto alpha = EncodeExplicitAlpha(texels);
                payload.insert(payload.end(), alpha.begin(), alpha.end());
            } else if (format == DdsFormat::Dxt5) {
                const auto alpha = EncodeInterpolatedAlpha(texels);
                payload.insert(payload.end(), alpha.begin(), alpha.end());
            }
            const auto color = EncodeColorBlock(texels, format == DdsFormat::Dxt1Alpha);
            payload.insert(payload.end(), color.begin(), color.end());
        }
    }
    return payload;
}

// Scales a byte to the width of the mask, whose set bits must be contiguous. For mask 0x07E0 the
// shift is 5 and the maximum 63, so 128 becomes 32 and lands as 0x0400. A zero mask must leave
// early, as the search for its lowest set bit would not end.
uint32_t Pack(uint32_t mask, uint8_t value) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while ((mask >> shift & 1) == 0) {
        ++shift;
    }
    const uint32_t max = mask >> shift;
    return uint32_t((uint64_t{value} * max + 127) / 255) << shift;
}

std::vector<uint8_t> EncodeMasked(const platform::Image& image, const DdsPixelFormat& format) {
    const uint32_t bytes = format.bitCount / 8;
    const bool luminance = format.flags & kDdsLuminance;
    std::vector<uint8_t> payload;
    payload.reserve(size_t{image.width} * image.height * bytes);
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* pixel = image.At(x, y);
            // The weights sum to 256, so white stays exactly 255 after the shift.
            const auto gray = uint8_t((pixel[0] * 77 + pixel[1] * 150 + pixel[2] * 29 + 128) >> 8);
            uint32_t value = Pack(format.alphaMask, pixel[3]);
            if (luminance) {
                value |= Pack(format.redMask, gray);
            } else {
                value |= Pack(format.redMask, pixel[0]) | Pack(format.greenMask, pixel[1]) |
                         Pack(format.blueMask, pixel[2]);
            }
            // Low byte first, so R8G8B8 is stored as blue, green, red.
            for (uint32_t i = 0; i < bytes; ++i) {
                payload.push_back(uint8_t(value >> (8 * i)));
            }
        }
    }
    return payload;
}

}  // namespace

// Both Dxt1 kinds give the same header; they differ only in whether EncodeColorBlock honours
// alpha. A channel with a zero mask is dropped by Pack, which is how A8 keeps alpha alone.
DdsPixelFormat PixelFormatOf(DdsFormat format) {
    switch (format) {
        case DdsFormat::Dxt1:
        case DdsFormat::Dxt1Alpha:
            return {kDdsFourCc, FourCc("DXT1")};
        case DdsFormat::Dxt3:
            return {kDdsFourCc, FourCc("DXT3")};
        case DdsFormat::Dxt5:
            return {kDdsFourCc, FourCc("DXT5")};
        case DdsFormat::A8R8G8B8:
            return {kDdsRgb | kDdsAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        case DdsFormat::X8R8G8B8:
            return {kDdsRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
        case DdsFormat::A8B8G8R8:
            return {kDdsRgb | kDdsAlphaPixels, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000};
        case DdsFormat::R8G8B8:
            return {kDdsRgb, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0};
        case DdsFormat::R5G6B5:
            return {kDdsRgb, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        case DdsFormat::A1R5G5B5:
            return {kDdsRgb | kDdsAlphaPixels, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000};
        case DdsFormat::A4R4G4B4:
            return {kDdsRgb | kDdsAlphaPixels, 0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
        case DdsFormat::L8:
            return {kDdsLuminance, 0, 8, 0xFF, 0, 0, 0};
        case DdsFormat::A8L8:
            return {kDdsLuminance | kDdsAlphaPixels, 0, 16, 0xFF, 0, 0, 0xFF00};
        case DdsFormat::A8:
            return {kDdsAlpha, 0, 8, 0, 0, 0, 0xFF};
    }
    return {};
}

// The fields must stay in this order and number: 31 words make up the 124 bytes announced after
// the magic. The payload is appended as given, without a check against width, height or format.
std::vector<uint8_t> MakeDds(uint32_t width, uint32_t height, const DdsPixelFormat& format,
                             const std::vector<uint8_t>& payload, uint32_t caps2) {
    constexpr uint32_t kCaps = 0x1, kHeight = 0x2, kWidth = 0x4, kPixelFormat = 0x1000;
    constexpr uint32_t kCapsTexture = 0x1000, kCapsComplex = 0x8;
    std::vector<uint8_t> out;
    PutU32(out, FourCc("DDS "));
    PutU32(out, 124);
    PutU32(out, kCaps | kHeight | kWidth | kPixelFormat);
    PutU32(out, height);
    PutU32(out, width);
    PutU32(out, uint32_t(payload.size()));  // linear size or pitch: readers compute their own
    PutU32(out, 0);                         // depth
    PutU32(out, 0);                         // mip levels
    for (int i = 0; i < 11; ++i) {
        PutU32(out, 0);
    }
    PutU32(out, 32);
    PutU32(out, format.flags);
    PutU32(out, format.fourCc);
    PutU32(out, format.bitCount);
    PutU32(out, format.redMask);
    PutU32(out, format.greenMask);
    PutU32(out, format.blueMask);
    PutU32(out, format.alphaMask);
    // A nonzero caps2 also marks the surface as complex.
    PutU32(out, caps2 ? kCapsTexture | kCapsComplex : kCapsTexture);
    PutU32(out, caps2);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<uint8_t> WriteDds(const platform::Image& image, DdsFormat format) {
    const DdsPixelFormat pixelFormat = PixelFormatOf(format);
    const std::vector<uint8_t> payload = (pixelFormat.flags & kDdsFourCc)
                                             ? EncodeBlocks(image, format)
                                             : EncodeMasked(image, pixelFormat);
    return MakeDds(image.width, image.height, pixelFormat, payload);
}

// Texel t uses two bits of byte 4 + t / 4, so texel 6 sits in bits 4 and 5 of byte 5. The end
// points are stored as passed; their order selects the block's mode, so the caller must settle it.
std::vector<uint8_t> PackColorBlock(uint16_t color0, uint16_t color1, const int indices[16]) {
    std::vector<uint8_t> block{
        uint8_t(color0), uint8_t(color0 >> 8), uint8_t(color1), uint8_t(color1 >> 8), 0, 0, 0, 0};
    for (int t = 0; t < 16; ++t) {
        block[4 + t / 4] |= uint8_t((indices[t] & 3) << (2 * (t % 4)));
    }
    return block;
}

// Three-bit indices cross byte borders (texel 2 covers bits 6 to 8), so all 48 bits are gathered
// in one integer before being cut into six bytes, lowest first.
std::vector<uint8_t> PackAlphaBlock(uint8_t alpha0, uint8_t alpha1, const int indices[16]) {
    uint64_t bits = 0;
    for (int t = 0; t < 16; ++t) {
        bits |= uint64_t(indices[t] & 7) << (3 * t);
    }
    std::vector<uint8_t> block{alpha0, alpha1};
    for (int i = 0; i < 6; ++i) {
        block.push_back(uint8_t(bits >> (8 * i)));
    }
    return block;
}

}  // namespace datagen
