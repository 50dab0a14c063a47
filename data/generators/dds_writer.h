#pragma once

#include <cstdint>
#include <vector>

#include "gfx/image/image.h"

namespace datagen {

// The pixel-format block of a DDS header.
struct DdsPixelFormat {
    uint32_t flags = 0;
    uint32_t fourCc = 0;
    uint32_t bitCount = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
};

constexpr uint32_t kDdsAlphaPixels = 0x1;
constexpr uint32_t kDdsAlpha = 0x2;
constexpr uint32_t kDdsFourCc = 0x4;
constexpr uint32_t kDdsRgb = 0x40;
constexpr uint32_t kDdsLuminance = 0x20000;
constexpr uint32_t kDdsCaps2CubeMap = 0x200 | 0xFC00;
constexpr uint32_t kDdsCaps2Volume = 0x200000;

enum class DdsFormat {
    Dxt1,
    Dxt1Alpha,  // DXT1 with 1-bit alpha: texels below half alpha become transparent
    Dxt3,
    Dxt5,
    A8R8G8B8,
    X8R8G8B8,
    A8B8G8R8,
    R8G8B8,
    R5G6B5,
    A1R5G5B5,
    A4R4G4B4,
    L8,
    A8L8,
    A8,
};

DdsPixelFormat PixelFormatOf(DdsFormat format);

// A DDS file of the given header fields and payload (the top level's bytes, as the caller packed
// them); caps2 marks cube or volume maps.
std::vector<uint8_t> MakeDds(uint32_t width, uint32_t height, const DdsPixelFormat& format,
                             const std::vector<uint8_t>& payload, uint32_t caps2 = 0);

// Encodes the picture (one level, no mip chain: the engine builds its own).
std::vector<uint8_t> WriteDds(const platform::Image& image, DdsFormat format);

// One 8-byte DXT colour block and one 8-byte DXT5 alpha block, packed from their end points and
// sixteen 2- or 3-bit indices (texel 0 first, rows of four).
std::vector<uint8_t> PackColorBlock(uint16_t color0, uint16_t color1, const int indices[16]);
std::vector<uint8_t> PackAlphaBlock(uint8_t alpha0, uint8_t alpha1, const int indices[16]);

}  // namespace datagen
