#pragma once

#include <string>
#include <vector>

#include "data/generators/script_samples.h"

// "animationdata" scripts: the seeds of the animation fuzzer, one per form the reader treats
// differently.
std::vector<ScriptSample> AnimationDataFuzzSeeds();
