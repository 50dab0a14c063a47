#pragma once

#include <cstdint>
#include <vector>

#include "gfx/image/image.h"

namespace datagen {

// TGA image types the engine reads: 2 true colour, 3 grey, 10 and 11 their run-length forms.
enum class TgaType : uint8_t { TrueColor = 2, Gray = 3, RleTrueColor = 10, RleGray = 11 };

// True colour is written with 32 bits (alpha included) or 24 bits; grey with 8 bits.
std::vector<uint8_t> WriteTga(const platform::Image& image, TgaType type, bool topDown,
                              int bitsPerPixel = 32);

// 8-bit (the picture's colours as a palette, at most 256), 24-bit or 32-bit uncompressed BMP.
std::vector<uint8_t> WriteBmp(const platform::Image& image, int bitsPerPixel);

// Binary "P6" pixmap with 8-bit samples.
std::vector<uint8_t> WritePpm(const platform::Image& image);

std::vector<uint8_t> WritePng(const platform::Image& image);
// A 16-bit RGB PNG with no gamma chunk, as common encoders write one; each 8-bit sample of the
// picture is stored as sample x 257. Its data is zlib-wrapped in stored (uncompressed) blocks.
std::vector<uint8_t> WritePng16WithoutGamma(const platform::Image& image);

// The channel masks of a 32-bit BMP with bit masks; a zero mask leaves the channel out.
struct BmpMasks {
    uint32_t red;
    uint32_t green;
    uint32_t blue;
    uint32_t alpha;
};
// A 32-bit BMP with bit masks (compression 3). With the 40-byte info header the colour masks
// follow it (no alpha); longer headers (56 bytes on, 124 for the fifth version that common tools
// write for pictures with alpha) hold all four masks.
std::vector<uint8_t> WriteBmpWithMasks(const platform::Image& image, uint32_t infoSize,
                                       const BmpMasks& masks);
std::vector<uint8_t> WriteJpeg(const platform::Image& image, int quality);

// A picture with distinct corners and smooth ramps, for samples and tests.
platform::Image MakeGradientImage(uint32_t width, uint32_t height);

}  // namespace datagen
