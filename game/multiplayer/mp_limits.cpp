/*
 * Limits how often events may happen by keeping a credit of milliseconds. Elapsed time refills it
 * up to a burst's worth, and each admitted event spends one interval. The shot limit asks that
 * rate first and then checks its list of weak node handles, from which the entries of vanished
 * nodes are removed when the list is full or counted.
 */
#include "game/multiplayer/mp_limits.h"

#include <algorithm>

CMPRateLimit::CMPRateLimit(uint32_t intervalMs, uint32_t burst)
    : m_intervalMs(intervalMs), m_most(intervalMs * burst), m_credit(m_most) {}

bool CMPRateLimit::Admit(uint32_t now) {
    if (m_started) {
        // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps, and
        // the 64-bit sum cannot overflow before the cap.
        m_credit = uint32_t(std::min<uint64_t>(uint64_t{m_credit} + (now - m_last), m_most));
    }
    m_started = true;
    m_last = now;
    if (m_credit < m_intervalMs) {
        return false;
    }
    m_credit -= m_intervalMs;
    return true;
}

bool CMPShotLimit::Admit(uint32_t now) {
    // The rate is charged first, so a shot then refused by the ceiling has still used its
    // interval.
    if (!m_rate.Admit(now)) {
        return false;
    }
    if (m_live.size() >= kMostLive) {
        ForgetGone();
    }
    return m_live.size() < kMostLive;
}

void CMPShotLimit::Track(const CGfxNode* node) {
    if (m_live.size() >= kMostLive) {
        ForgetGone();
    }
    m_live.emplace_back(node);
}

size_t CMPShotLimit::CountLive() {
    ForgetGone();
    return m_live.size();
}

void CMPShotLimit::ForgetGone() {
    m_live.erase(std::remove_if(m_live.begin(), m_live.end(),
                                [](const CGfxWeakNode& node) { return node.Get() == nullptr; }),
                 m_live.end());
}
