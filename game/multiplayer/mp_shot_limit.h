#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/scene/node_handle.h"

class CGfxNode;

// What the partner's shots may make on this side. Each one is a node with its trail, its sound
// and a segment query every frame, and the partner's messages are outside input: a flood of
// valid shots would otherwise fill the scene faster than shots leave it. A player fires about
// four times a second, a held key repeats about 25 times; the partner's shots beyond that rate,
// or beyond the ceiling of live ones, are dropped. They only explode here, so a dropped one
// changes nothing in the game.
class CMPShotLimit {
public:
    static constexpr uint32_t kShotIntervalMs = 40;
    // Shots that may come at once after a quiet time.
    static constexpr uint32_t kBurst = 8;
    static constexpr size_t kMostLive = 48;

    // True when a shot arriving at now (milliseconds) may be made; it then counts against the
    // rate.
    bool Admit(uint32_t now);
    // The node of an admitted shot, which counts against the ceiling while it lives.
    void Track(const CGfxNode* node);
    // The tracked shots whose nodes still exist.
    size_t CountLive();

private:
    void ForgetGone();

    // Milliseconds of credit, one interval per shot, at most a burst's worth.
    uint32_t m_credit = kShotIntervalMs * kBurst;
    uint32_t m_lastAdmit = 0;
    bool m_started = false;
    std::vector<CGfxWeakNode> m_live;
};
