#pragma once

#include <cstdint>

// The difficulty of the game being chosen or played: 0 easy, 1 normal, 2 hard. One value for the
// whole program, written by the difficulty choice and by a received level start.
int16_t GetCurrentDifficulty();
void SetCurrentDifficulty(int16_t difficulty);
