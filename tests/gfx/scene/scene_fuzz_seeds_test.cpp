#include <gtest/gtest.h>

#include "data/generators/scene_samples.h"
#include "tests/support/fuzz_seeds.h"

// The committed seeds of the scene-script fuzzer are the generator's.
TEST(SceneFuzzSeeds, MatchTheGenerator) {
    ExpectCommittedSeeds("scene_script_fuzz", TextSeeds(SceneScriptFuzzSeeds(), ".scriptt"));
}
