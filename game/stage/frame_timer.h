#pragma once

#include <cstdint>

// Milliseconds between two ticks of the multimedia clock. All arithmetic is unsigned 32-bit, so
// a delta across the clock's wrap-around still comes out right.
class CFrameTimer {
public:
    CFrameTimer();
    virtual ~CFrameTimer() = default;

    // Returns the new delta.
    virtual uint32_t Tick();
    uint32_t GetDelta() const { return m_delta; }
    uint32_t GetNow() const { return m_now; }

protected:
    uint32_t m_last;
    uint32_t m_delta = 0;
    uint32_t m_now;
};
