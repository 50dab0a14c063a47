#pragma once

#include <cstdint>
#include <optional>

// The start countdown of a level: waiting for the partner, then three frames after the start
// signal (so both machines have drawn the level), then 4000 ms of the game clock. Times are kept
// from the level's start, so no time of the clock's range can be taken for a state.
class CStartCountdown {
public:
    static constexpr int32_t kSignalFrames = 3;
    static constexpr int32_t kMillis = 4000;

    enum class Phase { kWaitingForPeer, kSignalled, kTiming };

    // A level starts at game time levelStart; without a partner to wait for the start signal is
    // given at once.
    void Begin(uint32_t levelStart, bool waitForPeer);
    // The start signal; given again it starts the count again.
    void Signal();
    // One frame at game time now: the milliseconds until play starts, or nothing while the time
    // is not counted yet.
    std::optional<int64_t> Step(uint32_t now);

    Phase GetPhase() const { return m_phase; }

private:
    uint32_t Elapsed(uint32_t now) const { return now - m_levelStart; }

    Phase m_phase = Phase::kWaitingForPeer;
    int32_t m_framesLeft = 0;
    uint32_t m_levelStart = 0;
    // Milliseconds after the level's start.
    int64_t m_deadline = 0;
};
