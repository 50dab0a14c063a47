/*
 * Turns a volume byte into a percentage from 0 to 100: 120 gives 100, and 200, read as -56, gives
 * 0.
 */
#include "audio/sound_object.h"

#include <algorithm>

int CSoundObject::ClampPercent(uint8_t percent) {
    return std::clamp(static_cast<int>(static_cast<int8_t>(percent)), 0, 100);
}
