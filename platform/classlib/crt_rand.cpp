/*
 * A linear congruential generator over one shared 32-bit state; Rand returns bits 16 to 30.
 */
#include "platform/classlib/crt_rand.h"

namespace platform {
namespace {

uint32_t g_state = 1;

}  // namespace

int Rand() {
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void SRand(uint32_t seed) {
    g_state = seed;
}

}  // namespace platform
