#pragma once

#include <cstdint>

// The pausable engine clock: milliseconds of the multimedia clock minus a time base.
uint32_t GetEngineTime();
void PauseEngineTime();
// A base of 0 moves the time base forward by the paused span; any other base replaces it.
void ResumeEngineTime(uint32_t base);
void ResetEngineTime();
