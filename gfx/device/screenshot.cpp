/*
 * Turns raw pixels into a complete BMP image in memory and passes it to the platform's file
 * replacement in a single call. The encoder checks all its input before it builds anything and
 * answers bad input with an empty vector. The writer reads that as failure and leaves the disk
 * alone.
 */
#include "gfx/device/screenshot.h"

#include "platform/posix/private_temp_dir.h"

namespace {

constexpr uint32_t kHeaderSize = 54;

void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

std::vector<uint8_t> EncodeScreenshotBmp(uint32_t width, uint32_t height,
                                         const std::vector<uint8_t>& bgra) {
    // Rounds a row up to a multiple of four in 64 bits, so a huge width cannot wrap: width 5 gives
    // 15 + 3 = 18, masked to 16, which is one byte of padding.
    const uint64_t rowBytes = (uint64_t{width} * 3 + 3) & ~uint64_t{3};
    const uint64_t dataSize = rowBytes * height;
    // The header stores the file size in 32 bits, so data plus header must fit there. A zero width
    // or height with no pixels passes and yields the 54-byte header alone.
    if (bgra.size() != uint64_t{width} * height * 4 || dataSize + kHeaderSize > 0xFFFFFFFFu) {
        return {};
    }
    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + dataSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<uint32_t>(dataSize + kHeaderSize));
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, kHeaderSize);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(dataSize));
    for (int i = 0; i < 4; ++i) {
        Put32(out, 0);
    }
    // The decrement inside the test lets the unsigned counter visit row 0 and then stop.
    for (uint32_t row = height; row-- > 0;) {
        const uint8_t* pixel = bgra.data() + uint64_t{row} * width * 4;
        for (uint32_t x = 0; x < width; ++x, pixel += 4) {
            out.insert(out.end(), pixel, pixel + 3);
        }
        out.resize(out.size() + (rowBytes - uint64_t{width} * 3), 0);
    }
    return out;
}

bool WriteScreenshotFile(const std::string& name, uint32_t width, uint32_t height,
                         const std::vector<uint8_t>& bgra) {
    const std::vector<uint8_t> bytes = EncodeScreenshotBmp(width, height, bgra);
    return !bytes.empty() && platform::ReplaceFile(name, bytes.data(), bytes.size());
}
