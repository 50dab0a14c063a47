#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A decoded picture: 8-bit red, green, blue and alpha per pixel, rows from the top.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    Image() = default;
    Image(uint32_t w, uint32_t h) : width(w), height(h), pixels(size_t{w} * h * 4, 0) {}

    uint8_t* At(uint32_t x, uint32_t y) { return &pixels[(size_t{y} * width + x) * 4]; }
    const uint8_t* At(uint32_t x, uint32_t y) const { return &pixels[(size_t{y} * width + x) * 4]; }
};

// Larger pictures are refused by every decoder, so a few bytes of header cannot ask for gigabytes.
constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImagePixels = uint64_t{4096} * 4096;

bool IsAcceptableImageSize(uint64_t width, uint64_t height);

// Resamples to the given size with a bilinear filter over pixel centres, edges clamped.
Image ResizeBilinear(const Image& source, uint32_t width, uint32_t height);

// Keeps 4 bits per channel, stored back as 8-bit values (a 4-bit value v becomes v * 17), as a
// texture of 4 bits per channel holds it. Colours between two steps are spread over both by an
// ordered dither (a value on a step stays as it is); alpha is rounded to the nearest step.
void QuantizeToRgba4(Image& image);

// The full mip chain down to 1 x 1, each level the 2 x 2 box average of the one above (the last
// row or column repeats on odd sizes); the given image is level 0.
std::vector<Image> BuildMipChain(Image base);

}  // namespace platform
