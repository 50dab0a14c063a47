#include <gtest/gtest.h>

#include "data/generators/comic_samples.h"
#include "tests/support/fuzz_seeds.h"

// The committed seeds of the comic fuzzer are the generator's.
TEST(ComicFuzzSeeds, MatchTheGenerator) {
    ExpectCommittedSeeds("comic_fuzz", TextSeeds(datagen::ComicFuzzSeeds(), ".scriptt"));
}
