#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "gfx/image/image.h"

// The decoders behind DecodeImage, one per file format. Each checks every size, offset and count
// it reads against the length of the data before touching the bytes.
namespace platform::image_formats {

bool LooksLikeDds(const uint8_t* data, size_t size);
bool LooksLikePng(const uint8_t* data, size_t size);
bool LooksLikeJpeg(const uint8_t* data, size_t size);
bool LooksLikeBmp(const uint8_t* data, size_t size);
bool LooksLikePpm(const uint8_t* data, size_t size);
bool LooksLikeTga(const uint8_t* data, size_t size);

std::optional<Image> DecodeDds(const uint8_t* data, size_t size);
std::optional<Image> DecodePng(const uint8_t* data, size_t size);
std::optional<Image> DecodeJpeg(const uint8_t* data, size_t size);
std::optional<Image> DecodeBmp(const uint8_t* data, size_t size);
std::optional<Image> DecodePpm(const uint8_t* data, size_t size);
std::optional<Image> DecodeTga(const uint8_t* data, size_t size);

}  // namespace platform::image_formats
