#pragma once

#include <string>
#include <vector>

#include "data/generators/script_samples.h"

// "config" scripts: the seeds of the stage's configuration fuzzer, one per way its keywords can
// fill, refuse or skip an entry.
std::vector<ScriptSample> ConfigFuzzSeeds();
