#pragma once

#include <vector>

#include "data/generators/script_samples.h"

// Scene scripts whose nodes carry the game's "enemy", "powerup" and "shot" components with their
// script lines, well formed and broken, for the combat-object fuzzer's seeds.
std::vector<ScriptSample> CombatObjectFuzzSeeds();
