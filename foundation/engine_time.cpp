/*
 * Derives engine time from a millisecond clock and a movable base; while paused, it repeats the
 * value of the last call made before the pause.
 */
#include "foundation/engine_time.h"

#include "platform/posix/clock.h"

namespace {

uint32_t g_timeBase = 0;
uint32_t g_pauseStart = 0;
uint32_t g_lastValue = 0;
bool g_paused = false;

}  // namespace

uint32_t GetEngineTime() {
    if (!g_paused) {
        g_lastValue = timeGetTime() - g_timeBase;
    }
    return g_lastValue;
}

void PauseEngineTime() {
    if (g_paused) {
        return;
    }
    g_paused = true;
    g_pauseStart = timeGetTime();
}

void ResumeEngineTime(uint32_t base) {
    if (!g_paused) {
        return;
    }
    g_paused = false;
    if (base != 0) {
        g_timeBase = base;
    } else {
        // With base 1000, a pause at 5000 and a resume at 8000, the base becomes 4000 and time
        // goes on from 4000. Unsigned arithmetic keeps this right when the clock wraps.
        g_timeBase += timeGetTime() - g_pauseStart;
    }
}

void ResetEngineTime() {
    g_paused = false;
    g_timeBase = 0;
}
