/*
 * Shifts the raw clock back by the total paused time, which all instances share.
 */
#include "game/stage/game_clock.h"

#include "foundation/engine_time.h"
#include "platform/posix/clock.h"

namespace {

uint32_t s_pausedTotal = 0;
uint32_t s_pauseStart = 0;
bool s_paused = false;

}  // namespace

CGameClock::CGameClock() {
    m_last -= s_pausedTotal;
    m_now -= s_pausedTotal;
}

uint32_t CGameClock::Tick() {
    if (s_paused) {
        m_delta = 0;
        return m_delta;
    }
    // Skipped while paused, so m_now waits at its last value. From m_now 1000 with no earlier
    // pause, pausing at 1200 and resuming at 5200 makes the total 4000; a tick at 5300 gives 1300,
    // a delta of 300.
    m_last = m_now;
    m_now = timeGetTime() - s_pausedTotal;
    m_delta = m_now - m_last;
    return m_delta;
}

void CGameClock::Pause() {
    if (!s_paused) {
        s_pauseStart = timeGetTime();
        s_paused = true;
    }
    PauseEngineTime();
}

void CGameClock::Resume() {
    if (s_paused) {
        s_pausedTotal += timeGetTime() - s_pauseStart;
        s_paused = false;
    }
    ResumeEngineTime(s_pausedTotal);
}

void CGameClock::Reset() {
    s_paused = false;
    s_pausedTotal = 0;
    ResetEngineTime();
}
