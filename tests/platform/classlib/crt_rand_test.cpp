/*
 * Pins the first five numbers Rand gives, in order, after SRand(1).
 */
#include "platform/classlib/crt_rand.h"

#include <gtest/gtest.h>

TEST(CrtRand, MatchesTheWindowsRuntimeFromSeedOne) {
    platform::SRand(1);
    for (const int expected : {41, 18467, 6334, 26500, 19169}) {
        EXPECT_EQ(platform::Rand(), expected);
    }
}
