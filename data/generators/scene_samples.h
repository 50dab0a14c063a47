#pragma once

#include <string>
#include <vector>

#include "data/generators/script_samples.h"

// Scene scripts for the scene-script fuzzer's seeds: node and object blocks, components, nesting
// and the scene keywords, well formed and broken.
std::vector<ScriptSample> SceneScriptFuzzSeeds();
