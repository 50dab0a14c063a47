#pragma once

#include <cstdint>

namespace platform {

// The message loop hands wheel steps and button presses (SDL's button numbers) to the mouse, which
// reads them with its next poll.
void AddMouseWheel(int32_t steps);
void AddMouseButtonPress(uint8_t sdlButton);

}  // namespace platform
