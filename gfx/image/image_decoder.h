#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/image/image.h"

namespace platform {

// Image files are recognised by their content; the game names them all ".dds".
enum class ImageFormat { Unknown, Dds, Png, Jpeg, Bmp, Ppm, Tga };

ImageFormat DetectImageFormat(const uint8_t* data, size_t size);

// Decodes a whole image file to 8-bit RGBA. Malformed, truncated or unsupported files give nothing.
std::optional<Image> DecodeImage(const uint8_t* data, size_t size);

// Texture depth of the upload: 8 or 4 bits per channel.
enum class TextureDepth { High, Low };

// What a texture made from an image file in memory holds: the file decoded, resampled to the
// requested size, reduced to the requested depth, with its full mip chain (level 0 first).
std::optional<std::vector<Image>> DecodeTexture(const uint8_t* data, size_t size, uint32_t width,
                                                uint32_t height, TextureDepth depth);

}  // namespace platform
