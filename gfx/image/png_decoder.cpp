#include <png.h>

#include <cstring>

#include "gfx/image/image_formats.h"

namespace platform::image_formats {

bool LooksLikePng(const uint8_t* data, size_t size) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

std::optional<Image> DecodePng(const uint8_t* data, size_t size) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        png_image_free(&png);
        return std::nullopt;
    }
    if (!IsAcceptableImageSize(png.width, png.height)) {
        png_image_free(&png);
        return std::nullopt;
    }
    // A 16-bit file without a gamma chunk holds sRGB samples, as every other decoder reads it; the
    // simplified reader would take it as linear and brighten it on the way to eight bits.
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    png.format = PNG_FORMAT_RGBA;
    Image image(png.width, png.height);
    // The simplified reader frees its own state whether it succeeds or not.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        return std::nullopt;
    }
    return image;
}

}  // namespace platform::image_formats
