#pragma once

#include <string>
#include <vector>

#include "data/generators/object_meshes.h"
#include "data/generators/script_samples.h"

// "animationdata" scripts: the seeds of the animation fuzzer, one per form the reader treats
// differently.
std::vector<ScriptSample> AnimationDataFuzzSeeds();

// The keyframes of the demo data's animated mesh "pulse": one pyramid, squashed and stretched,
// with the same vertices in every pose.
std::vector<NamedObjectMesh> DemoKeyframes();
