#include "gfx/image/image_decoder.h"

#include <utility>

#include "gfx/image/image_formats.h"

namespace platform {

using namespace image_formats;

ImageFormat DetectImageFormat(const uint8_t* data, size_t size) {
    if (data == nullptr) {
        return ImageFormat::Unknown;
    }
    // The formats with a signature first; a TGA file has none and is told by its header alone.
    if (LooksLikeDds(data, size)) {
        return ImageFormat::Dds;
    }
    if (LooksLikePng(data, size)) {
        return ImageFormat::Png;
    }
    if (LooksLikeJpeg(data, size)) {
        return ImageFormat::Jpeg;
    }
    if (LooksLikeBmp(data, size)) {
        return ImageFormat::Bmp;
    }
    if (LooksLikePpm(data, size)) {
        return ImageFormat::Ppm;
    }
    if (LooksLikeTga(data, size)) {
        return ImageFormat::Tga;
    }
    return ImageFormat::Unknown;
}

std::optional<Image> DecodeImage(const uint8_t* data, size_t size) {
    switch (DetectImageFormat(data, size)) {
        case ImageFormat::Dds:
            return DecodeDds(data, size);
        case ImageFormat::Png:
            return DecodePng(data, size);
        case ImageFormat::Jpeg:
            return DecodeJpeg(data, size);
        case ImageFormat::Bmp:
            return DecodeBmp(data, size);
        case ImageFormat::Ppm:
            return DecodePpm(data, size);
        case ImageFormat::Tga:
            return DecodeTga(data, size);
        case ImageFormat::Unknown:
            break;
    }
    return std::nullopt;
}

std::optional<std::vector<Image>> DecodeTexture(const uint8_t* data, size_t size, uint32_t width,
                                                uint32_t height, TextureDepth depth) {
    if (!IsAcceptableImageSize(width, height)) {
        return std::nullopt;
    }
    std::optional<Image> decoded = DecodeImage(data, size);
    if (!decoded) {
        return std::nullopt;
    }
    // An image already of the texture's size is taken as it is rather than copied.
    Image base = decoded->width == width && decoded->height == height
                     ? std::move(*decoded)
                     : ResizeBilinear(*decoded, width, height);
    std::vector<Image> levels = BuildMipChain(std::move(base));
    if (depth == TextureDepth::Low) {
        // Each level is averaged from the full colours above it and only then reduced, so the
        // smaller levels do not average the dither of the larger ones.
        for (Image& level : levels) {
            QuantizeToRgba4(level);
        }
    }
    return levels;
}

}  // namespace platform
