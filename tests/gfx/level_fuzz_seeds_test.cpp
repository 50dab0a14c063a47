/*
 * Keeps the fuzz seeds on disk equal, byte for byte, to what the generators produce now. The test
 * passes every octree and camera path seed to Check, which can first rewrite the file and then
 * reads it back to compare.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/generators/campath_samples.h"
#include "data/generators/oct_writer.h"

namespace {

// The committed seeds are the generators'; FARROWDALE_WRITE_SEEDS=1 rewrites them after a
// generator changed.
void Check(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = std::string(FARROWDALE_SOURCE_DIR "/fuzz/corpus/") + dir + "/" + name;
    if (std::getenv("FARROWDALE_WRITE_SEEDS")) {
        // The stream is a temporary, closed at the end of this statement, so the read below sees
        // the whole file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> committed((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    // A file that can't be opened reads as empty and so fails against any seed that has bytes.
    EXPECT_EQ(committed, bytes) << path;
}

}  // namespace

TEST(LevelFuzzSeeds, MatchTheGenerators) {
    for (const auto& seed : OctFuzzSeeds()) {
        Check("ldr_oct_file_fuzz", seed.name + ".oct", seed.bytes);
    }
    for (const auto& seed : CampathFuzzSeeds()) {
        Check("camera_path_fuzz", seed.name + ".campath", seed.bytes);
    }
}
