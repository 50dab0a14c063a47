#include <gtest/gtest.h>

#include "data/generators/object_meshes.h"
#include "tests/support/fuzz_seeds.h"

// The committed seeds of the ".object" fuzzer are the generator's.
TEST(ObjectFuzzSeeds, MatchTheGenerator) {
    ExpectCommittedSeeds("object_file_fuzz", ByteSeeds(ObjectFileFuzzSeeds()));
}
