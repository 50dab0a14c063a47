#include <gtest/gtest.h>

#include "data/generators/combat_samples.h"
#include "tests/support/fuzz_seeds.h"

// The committed seeds of the combat-object fuzzer are the generator's.
TEST(CombatFuzzSeeds, MatchTheGenerator) {
    ExpectCommittedSeeds("combat_objects_fuzz", TextSeeds(CombatObjectFuzzSeeds(), ".scriptt"));
}
