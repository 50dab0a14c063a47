#include <gtest/gtest.h>

#include "data/generators/animation_samples.h"
#include "tests/support/fuzz_seeds.h"

// The committed seeds of the animation fuzzer are the generator's.
TEST(AnimationDataFuzzSeeds, MatchTheGenerator) {
    ExpectCommittedSeeds("animation_data_fuzz", TextSeeds(AnimationDataFuzzSeeds(), ".scriptt"));
}
