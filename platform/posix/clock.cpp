/*
 * Serves a millisecond count from an installed function or, while none is set, from the monotonic
 * system clock.
 */
#include "platform/posix/clock.h"

#include <chrono>
#include <ctime>
#include <thread>
#include <utility>

namespace {

std::function<uint32_t()>& ClockSource() {
    static std::function<uint32_t()> source;
    return source;
}

uint32_t MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Summed in 64 bits, then cut to 32, so the count wraps evenly: 4294968 s make 4294968000 ms,
    // returned as 704.
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + now.tv_nsec / 1000000;
    return static_cast<uint32_t>(ms);
}

}  // namespace

uint32_t timeGetTime() {
    const auto& source = ClockSource();
    return source ? source() : MonotonicMilliseconds();
}

void Sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace platform {

void SetClockSource(std::function<uint32_t()> source) {
    ClockSource() = std::move(source);
}

}  // namespace platform
