#pragma once

#include <cstdint>

#include "game/stage/frame_timer.h"

// Flies the engine's first camera with held keys: W and S move, E and Q look down and up, D and
// A turn, Z and X roll, each by an amount proportional to the frame time.
class CFlyCamera : public CFrameTimer {
public:
    static constexpr float kMoveRate = 0.1f;
    static constexpr float kTurnRate = 0.01f;

    virtual void OnKeyDown(uint32_t key, uint32_t character);
    virtual void OnKeyUp(uint32_t key, uint32_t character);
    // Applies the held keys for the last tick's delta.
    virtual void Update();

    bool IsHeld(uint32_t key) const;

private:
    static int FlagOf(uint32_t key);

    // A, D, Q, E, W, S, Z, X.
    bool m_held[8] = {};
};
