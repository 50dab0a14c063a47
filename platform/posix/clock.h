#pragma once

#include <cstdint>
#include <functional>

// The multimedia millisecond clock: a wrapping u32 count of milliseconds on a monotonic clock.
uint32_t timeGetTime();

// Sleeps the calling thread for the given milliseconds.
void Sleep(uint32_t milliseconds);

namespace platform {

// Replaces the clock's source (tests drive time by hand); an empty function restores the real
// clock.
void SetClockSource(std::function<uint32_t()> source);

}  // namespace platform
