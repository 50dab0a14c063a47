/*
 * Steps from waiting through a frame count to a deadline, advanced by one Step call a frame.
 */
#include "game/play/start_countdown.h"

void CStartCountdown::Begin(uint32_t levelStart, bool waitForPeer) {
    m_levelStart = levelStart;
    m_phase = Phase::kWaitingForPeer;
    if (!waitForPeer) {
        Signal();
    }
}

void CStartCountdown::Signal() {
    m_phase = Phase::kSignalled;
    m_framesLeft = kSignalFrames;
}

std::optional<int64_t> CStartCountdown::Step(uint32_t now) {
    switch (m_phase) {
        case Phase::kWaitingForPeer:
            return std::nullopt;
        case Phase::kSignalled:
            // Three calls use up the frames and the fourth sets the deadline.
            if (m_framesLeft > 0) {
                --m_framesLeft;
                return std::nullopt;
            }
            m_phase = Phase::kTiming;
            m_deadline = int64_t{Elapsed(now)} + kMillis;
            return kMillis;
        case Phase::kTiming:
            break;
    }
    // Turns negative once the deadline has passed; the phase stays kTiming.
    return m_deadline - int64_t{Elapsed(now)};
}
