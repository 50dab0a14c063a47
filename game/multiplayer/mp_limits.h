#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/scene/node_handle.h"

class CGfxNode;

// What the partner's messages may make on this side. The partner is outside input, and a flood
// of valid messages must not fill the scene or hold up the frames: what a message makes comes at
// most at the rate a player can reach, and the rest is dropped.

// At most one event per interval on average, and a burst of them at once after a quiet time.
class CMPRateLimit {
public:
    CMPRateLimit(uint32_t intervalMs, uint32_t burst);

    // True when an event at now (milliseconds) may happen; it then counts against the rate.
    bool Admit(uint32_t now);

private:
    uint32_t m_intervalMs;
    uint32_t m_most;
    // Milliseconds of credit, one interval per event, at most a burst's worth.
    uint32_t m_credit;
    uint32_t m_last = 0;
    bool m_started = false;
};

// The partner's shots. Each one is a node with its trail, its sound and a segment query every
// frame. A player fires about four times a second, a held key repeats about 25 times; shots
// beyond that rate, or beyond the ceiling of live ones, are dropped. They only explode here, so a
// dropped one changes nothing in the game.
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

    CMPRateLimit m_rate{kShotIntervalMs, kBurst};
    std::vector<CGfxWeakNode> m_live;
};

// The partner's level starts, each a level load here. The host starts a level from its menus or
// restarts it from the in-game menu, after its own load and a few keys each time; a start that
// follows the last one sooner is dropped.
class CMPLevelStartLimit {
public:
    static constexpr uint32_t kIntervalMs = 250;

    bool Admit(uint32_t now) { return m_rate.Admit(now); }

private:
    CMPRateLimit m_rate{kIntervalMs, 1};
};
