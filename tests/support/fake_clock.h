/*
 * Replaces the platform's clock source with a counter that moves only when a test sets or advances
 * it.
 */
#pragma once

#include <cstdint>

#include "platform/posix/clock.h"

// Drives timeGetTime by hand for the lifetime of the object.
class FakeClock {
public:
    explicit FakeClock(uint32_t start = 0) : m_now(start) {
        platform::SetClockSource([this] { return m_now; });
    }
    ~FakeClock() { platform::SetClockSource(nullptr); }
    // The installed lambda holds this object's address, so a copy would not be the clock being
    // read.
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void Set(uint32_t now) { m_now = now; }
    void Advance(uint32_t ms) { m_now += ms; }
    uint32_t Now() const { return m_now; }

private:
    uint32_t m_now;
};
