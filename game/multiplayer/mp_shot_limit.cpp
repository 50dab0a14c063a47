/*
 * Decides whether another shot may be made, from a time credit and a ceiling on live nodes. The
 * caller asks Admit first and hands the resulting node to Track, which checks no limit itself.
 * Vanished nodes leave the list only when it is full or counted.
 */
#include "game/multiplayer/mp_shot_limit.h"

#include <algorithm>

bool CMPShotLimit::Admit(uint32_t now) {
    const uint32_t most = kShotIntervalMs * kBurst;
    if (m_started) {
        m_credit = std::min<uint64_t>(uint64_t{m_credit} + (now - m_lastAdmit), most);
    }
    m_started = true;
    // Moved on for a refused shot too, because its elapsed time is already in the credit and must
    // not be added twice.
    m_lastAdmit = now;
    if (m_credit < kShotIntervalMs) {
        return false;
    }
    if (m_live.size() >= kMostLive) {
        ForgetGone();
        if (m_live.size() >= kMostLive) {
            return false;
        }
    }
    // Spent only once both checks have passed, so a shot refused by the ceiling costs no credit.
    m_credit -= kShotIntervalMs;
    return true;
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
