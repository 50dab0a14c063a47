#include <gtest/gtest.h>

#include "data/generators/script_samples.h"
#include "tests/support/fuzz_seeds.h"

// The committed seeds of the script fuzzer are the generator's.
TEST(ScriptFuzzSeeds, MatchTheGenerator) {
    ExpectCommittedSeeds("script_fuzz", TextSeeds(ScriptFuzzSeeds(), ".scriptt"));
}
