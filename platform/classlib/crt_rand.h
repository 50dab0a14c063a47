#pragma once

#include <cstdint>

// The Windows C runtime's generator: the game's formulas divide its results by 32767.
namespace platform {

constexpr int kRandMax = 32767;

int Rand();
void SRand(uint32_t seed);

}  // namespace platform
