#pragma once

#include <cstdint>
#include <vector>

#include "platform/image.h"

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
std::vector<uint8_t> WriteJpeg(const platform::Image& image, int quality);

// A picture with distinct corners and smooth ramps, for samples and tests.
platform::Image MakeGradientImage(uint32_t width, uint32_t height);

}  // namespace datagen
