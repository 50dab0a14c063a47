#include "data/generators/ldr_fuzz_seeds.h"

#include <gtest/gtest.h>

#include "tests/support/fuzz_seeds.h"

// The committed seeds of the container and decompressor fuzzers are the generator's.
TEST(LdrFuzzSeeds, CommittedSeedsAreTheGeneratorsOutput) {
    ExpectCommittedSeeds("ldr_container_fuzz", LdrContainerSeeds());
    ExpectCommittedSeeds("ldr_decompressor_fuzz", LdrCompSeeds());
}
