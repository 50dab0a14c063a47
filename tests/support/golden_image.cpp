#include "tests/support/golden_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "data/generators/image_writers.h"
#include "data/generators/ldr_packer.h"
#include "gfx/image/image_decoder.h"

void ExpectMatchesGolden(const platform::Image& frame, const std::string& name, size_t channels,
                         size_t maxDiffering) {
    const std::string path = FARROWDALE_SOURCE_DIR "/tests/gfx/golden/" + name;
    if (std::getenv("FARROWDALE_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(WriteFileAtomically(path, datagen::WritePng(frame)));
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    const auto golden = platform::DecodeImage(bytes.data(), bytes.size());
    ASSERT_TRUE(golden) << "missing " << path;
    ASSERT_EQ(golden->width, frame.width);
    ASSERT_EQ(golden->height, frame.height);
    size_t differing = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 4) {
        for (size_t c = 0; c < channels; ++c) {
            differing += std::abs(int(frame.pixels[i + c]) - int(golden->pixels[i + c])) > 8;
        }
    }
    EXPECT_LE(differing, maxDiffering) << path;
}

size_t BrightPixels(const platform::Image& frame, size_t channel) {
    size_t bright = 0;
    for (size_t i = channel; i < frame.pixels.size(); i += 4) {
        bright += frame.pixels[i] > 128;
    }
    return bright;
}
