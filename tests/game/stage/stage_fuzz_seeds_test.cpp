#include <gtest/gtest.h>

#include "data/generators/config_samples.h"
#include "tests/support/fuzz_seeds.h"

// The committed seeds of the configuration fuzzer are the generator's.
TEST(StageConfigFuzzSeeds, MatchTheGenerator) {
    ExpectCommittedSeeds("stage_config_fuzz", TextSeeds(ConfigFuzzSeeds(), ".scriptt"));
}
