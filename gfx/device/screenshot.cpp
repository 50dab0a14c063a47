#include "gfx/device/screenshot.h"

#include <cstdio>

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
    const uint64_t rowBytes = (uint64_t{width} * 3 + 3) & ~uint64_t{3};
    const uint64_t dataSize = rowBytes * height;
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
    if (bytes.empty()) {
        return false;
    }
    const std::string temporary = name + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), name.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
