/*
 * Holds one program-wide number, stored as given without a range check.
 */
#include "game/stage/difficulty.h"

namespace {

int16_t s_difficulty = 0;

}  // namespace

int16_t GetCurrentDifficulty() {
    return s_difficulty;
}

void SetCurrentDifficulty(int16_t difficulty) {
    s_difficulty = difficulty;
}
