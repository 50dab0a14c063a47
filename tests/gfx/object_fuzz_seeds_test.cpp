/*
 * Compares the bytes of each generated seed with the file of that name in the source tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/generators/ldr_packer.h"
#include "data/generators/object_meshes.h"

// The committed seeds of the ".object" fuzzer are the generator's; FARROWDALE_WRITE_SEEDS=1
// rewrites them after the generator changed.
TEST(ObjectFuzzSeeds, MatchTheGenerator) {
    const std::string dir = FARROWDALE_SOURCE_DIR "/fuzz/corpus/object_file_fuzz/";
    // The variable's presence decides, so even 0 turns writing on.
    const bool write = std::getenv("FARROWDALE_WRITE_SEEDS") != nullptr;
    for (const auto& sample : ObjectFileFuzzSeeds()) {
        const std::string path = dir + sample.name;
        // The comparison below still runs after a write, which checks that the file reads back as
        // written.
        if (write) {
            ASSERT_TRUE(WriteFileAtomically(path, sample.bytes));
        }
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> committed((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
        EXPECT_EQ(committed, sample.bytes) << path;
    }
}
