#pragma once

#include <SDL.h>

#include <functional>

namespace platform {

// What the developer dialogs hook into the message loop. Inside the platform layer only: the
// events are SDL's.
struct LoopHooks {
    // Sees every event first; true when it took the event, which then goes nowhere else.
    std::function<bool(const SDL_Event&)> filter;
    // Runs once per pass, after the pending events and before the idle pass.
    std::function<void()> afterEvents;
};
// Empty functions remove them.
void SetLoopHooks(LoopHooks hooks);

}  // namespace platform
