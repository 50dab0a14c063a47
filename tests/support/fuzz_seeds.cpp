/*
 * Compares generated fuzz seeds with the files in the source tree, byte for byte, and can rewrite
 * those files first.
 */
#include "tests/support/fuzz_seeds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "data/generators/ldr_packer.h"

namespace {

std::vector<uint8_t> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

}  // namespace

void ExpectCommittedSeeds(const std::string& target, const FuzzSeeds& seeds) {
    const std::string directory = std::string(FARROWDALE_SOURCE_DIR "/fuzz/corpus/") + target;
    const bool write = std::getenv("FARROWDALE_WRITE_SEEDS") != nullptr;
    for (const auto& [name, bytes] : seeds) {
        const std::string path = directory + "/" + name;
        if (write) {
            // Runs before the comparison, which then reads back what was just written.
            ASSERT_TRUE(WriteFileAtomically(path, bytes)) << path;
        }
        // Not fatal, so one run lists every stale seed. A missing file reads as empty and fails
        // unless the seed is empty too.
        EXPECT_EQ(ReadWhole(path), bytes) << path;
    }
}
