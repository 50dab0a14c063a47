#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "data/generators/comic_samples.h"

// The committed seeds of the comic fuzzer are the generator's; FARROWDALE_WRITE_SEEDS=1 rewrites
// them after the generator changed.
TEST(ComicFuzzSeeds, MatchTheGenerator) {
    const std::string dir = FARROWDALE_SOURCE_DIR "/fuzz/corpus/comic_fuzz/";
    const bool write = std::getenv("FARROWDALE_WRITE_SEEDS") != nullptr;
    for (const auto& sample : datagen::ComicFuzzSeeds()) {
        const std::string path = dir + sample.name + ".scriptt";
        if (write) {
            std::ofstream(path, std::ios::binary) << sample.text;
        }
        std::ifstream in(path, std::ios::binary);
        const std::string committed((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
        EXPECT_EQ(committed, sample.text) << path;
    }
}
