#include <gtest/gtest.h>

#include "data/generators/campath_samples.h"
#include "data/generators/oct_writer.h"
#include "tests/support/fuzz_seeds.h"

// The committed seeds of the level fuzzers are the generators'.
TEST(LevelFuzzSeeds, MatchTheGenerators) {
    ExpectCommittedSeeds("ldr_oct_file_fuzz", ByteSeeds(OctFuzzSeeds(), ".oct"));
    ExpectCommittedSeeds("camera_path_fuzz", ByteSeeds(CampathFuzzSeeds(), ".campath"));
}
