#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datagen {

struct ImageSample {
    std::string name;  // a file name that says what the sample holds
    std::vector<uint8_t> bytes;
};

// One small file of every image format and variant the texture loader reads.
std::vector<ImageSample> MakeImageSamples();

}  // namespace datagen
