/*
 * Each tick starts from the previous reading, so deltas join without gaps.
 */
#include "game/stage/frame_timer.h"

#include "platform/posix/clock.h"

CFrameTimer::CFrameTimer() : m_last(timeGetTime()), m_now(m_last) {}

uint32_t CFrameTimer::Tick() {
    m_last = m_now;
    m_now = timeGetTime();
    m_delta = m_now - m_last;
    return m_delta;
}
