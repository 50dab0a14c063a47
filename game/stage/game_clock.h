#pragma once

#include <cstdint>

#include "game/stage/frame_timer.h"

// The play class's timer: the multimedia clock minus every span the game was paused. The pause
// state is one for the whole program and carries the engine's time base along, so engine
// animations stop and go with the game.
class CGameClock : public CFrameTimer {
public:
    CGameClock();

    // While paused the delta is 0 and the time stands.
    uint32_t Tick() override;

    // Pausing twice keeps the first start; resuming twice adds the span once.
    static void Pause();
    static void Resume();
    // Forgets the paused total; last and now stay on the old time line, so the first tick after
    // a reset measures the whole gap.
    static void Reset();
};
