#include <gtest/gtest.h>

#include "data/generators/image_samples.h"
#include "tests/support/fuzz_seeds.h"

// The committed seeds of the image decoder fuzzer are the generator's.
TEST(ImageFuzzSeeds, MatchTheGenerator) {
    ExpectCommittedSeeds("image_decoder_fuzz", ByteSeeds(datagen::MakeImageSamples()));
}
