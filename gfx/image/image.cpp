/*
 * Checks image sizes, resizes RGBA images, reduces them to 4 bits per channel and builds mip
 * chains. The functions share no state; DecodeTexture runs them in a fixed order: size check,
 * resize, mip chain, then quantizing of each level. Image::At checks no bounds, so the loops keep
 * their indices inside the image by clamping or by their limits. Images with a zero side are
 * turned away before any step subtracts 1 from that side.
 */
#include "gfx/image/image.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

// The side tests come first, so the product is at most 16384 * 16384 and cannot overflow. 16384 x
// 1024 just fits the pixel limit; 16384 x 1025 does not.
bool IsAcceptableImageSize(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

namespace {

struct Sample {
    uint32_t low;
    uint32_t high;
    float weight;  // share of the high neighbour
};

// Where the centre of each destination pixel falls between two source pixels.
std::vector<Sample> SamplePositions(uint32_t source, uint32_t destination) {
    std::vector<Sample> samples(destination);
    const float ratio = static_cast<float>(source) / static_cast<float>(destination);
    for (uint32_t i = 0; i < destination; ++i) {
        // Halving 4 pixels to 2 gives 0.5 and 2.5, an even mix of two neighbours each. Doubling 2
        // to 4 gives -0.25 for the first pixel and 1.25 for the last, which the clamp pulls back
        // to 0 and 1.
        float position = (static_cast<float>(i) + 0.5f) * ratio - 0.5f;
        position = std::clamp(position, 0.0f, static_cast<float>(source - 1));
        const auto low = static_cast<uint32_t>(position);
        // On the last source pixel both indices are the same, so the read stays in range.
        samples[i] = {low, std::min(low + 1, source - 1), position - static_cast<float>(low)};
    }
    return samples;
}

}  // namespace

Image ResizeBilinear(const Image& source, uint32_t width, uint32_t height) {
    if (source.width == width && source.height == height) {
        return source;
    }
    Image result(width, height);
    // An empty source yields an image of the requested size filled with zeros. SamplePositions
    // must not see a source of 0, as source - 1 would wrap.
    if (source.width == 0 || source.height == 0) {
        return result;
    }
    const std::vector<Sample> columns = SamplePositions(source.width, width);
    const std::vector<Sample> rows = SamplePositions(source.height, height);
    for (uint32_t y = 0; y < height; ++y) {
        const Sample& row = rows[y];
        for (uint32_t x = 0; x < width; ++x) {
            const Sample& column = columns[x];
            const uint8_t* a = source.At(column.low, row.low);
            const uint8_t* b = source.At(column.high, row.low);
            const uint8_t* c = source.At(column.low, row.high);
            const uint8_t* d = source.At(column.high, row.high);
            uint8_t* out = result.At(x, y);
            for (int channel = 0; channel < 4; ++channel) {
                const float top = a[channel] + (b[channel] - a[channel]) * column.weight;
                const float bottom = c[channel] + (d[channel] - c[channel]) * column.weight;
                const float value = top + (bottom - top) * row.weight;
                // The cast truncates, so adding 0.5 first rounds to the nearest value.
                out[channel] = static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
            }
        }
    }
    return result;
}

void QuantizeToRgba4(Image& image) {
    // A 4 x 4 ordered dither: a shade between two steps becomes a fine mix of both, so gentle
    // gradients keep their slope instead of breaking into bands. Red, green and blue of a pixel
    // share one threshold, so they step together and a pale colour keeps its hue; alpha is only
    // rounded, as an alpha test would turn dithered edges into noise.
    static constexpr uint8_t kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            uint8_t* pixel = image.At(x, y);
            // The offset runs from -0.46875 to 0.46875, less than half a step, so a value already
            // on a step never moves. A channel of 128 is level 7.53: thresholds 0 to 7 round it to
            // 7 (stored as 119), 8 to 15 round it to 8 (stored as 136).
            const float offset = (static_cast<float>(kBayer[y % 4][x % 4]) + 0.5f) / 16.0f - 0.5f;
            for (int channel = 0; channel < 3; ++channel) {
                const float level = static_cast<float>(pixel[channel]) * 15.0f / 255.0f + offset;
                pixel[channel] = static_cast<uint8_t>(std::clamp(std::lround(level), 0L, 15L) * 17);
            }
            // Adding 127 makes the integer division round: alpha 8 becomes 0, 9 becomes 17.
            pixel[3] = static_cast<uint8_t>((pixel[3] * 15 + 127) / 255 * 17);
        }
    }
}

namespace {

Image HalveBox(const Image& source) {
    const uint32_t width = std::max(source.width / 2, 1u);
    const uint32_t height = std::max(source.height / 2, 1u);
    Image result(width, height);
    for (uint32_t y = 0; y < height; ++y) {
        // On a side of 1 both indices clamp to 0, so a 4 x 1 image averages the same row twice.
        const uint32_t y0 = std::min(y * 2, source.height - 1);
        const uint32_t y1 = std::min(y * 2 + 1, source.height - 1);
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t x0 = std::min(x * 2, source.width - 1);
            const uint32_t x1 = std::min(x * 2 + 1, source.width - 1);
            const uint8_t* a = source.At(x0, y0);
            const uint8_t* b = source.At(x1, y0);
            const uint8_t* c = source.At(x0, y1);
            const uint8_t* d = source.At(x1, y1);
            uint8_t* out = result.At(x, y);
            for (int channel = 0; channel < 4; ++channel) {
                out[channel] = static_cast<uint8_t>(
                    (a[channel] + b[channel] + c[channel] + d[channel] + 2) / 4);
            }
        }
    }
    return result;
}

}  // namespace

std::vector<Image> BuildMipChain(Image base) {
    std::vector<Image> levels;
    levels.push_back(std::move(base));
    // HalveBox needs at least one pixel, so an empty image is returned as the only level.
    if (levels.back().pixels.empty()) {
        return levels;
    }
    // The sides shrink independently and stop at 1: 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1.
    while (levels.back().width > 1 || levels.back().height > 1) {
        Image next = HalveBox(levels.back());
        levels.push_back(std::move(next));
    }
    return levels;
}

}  // namespace platform
