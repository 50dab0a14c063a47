/*
 * Supplies fixed animation inputs: script texts, well-formed and broken, as fuzzing seeds, and
 * three poses of one pyramid mesh.
 */
#include "data/generators/animation_samples.h"

// The "limits" seed puts action numbers -1, 63 and 64 side by side, and "open" stops inside its
// block with no closing brace.
std::vector<ScriptSample> AnimationDataFuzzSeeds() {
    return {
        {"walk",
         "animationdata {\n  name \"Walk\"\n  frame \"walk0\"\n  frame \"walk1\"\n"
         "  action 0 0 1 100\n  action 0 1 0 300\n  action 1 0 1 200\n  action 1 -1 0 50\n}\n"},
        {"limits", "animationdata { action 64 0 1 100 action -1 0 0 5 action 63 0 1 1e12 }\n"},
        {"zero", "animationdata { action 0 0 0 0 action 2 0 1 0 }\n"},
        {"noblock", "animationdata action 0 0 1 100\n"},
        {"words", "animationdata { action x y 1 z name 5 frame 7 size 3 }\n"},
        {"twice", "animationdata { name a } animationdata { name b }\n"},
        {"open", "animationdata { action 0 0 1"},
        {"components",
         "node { file \"walk\" size 2 } node { file 5 } node file\n"
         "weather \"snow\" weather \"rain\" weather 3\n"},
    };
}

// Only the first two arguments differ between poses; the colour stays the same.
std::vector<NamedObjectMesh> DemoKeyframes() {
    return {
        {"pulse0", MakePyramid(12, 24, 0.9f, 0.3f, 0.2f)},
        {"pulse1", MakePyramid(16, 12, 0.9f, 0.3f, 0.2f)},
        {"pulse2", MakePyramid(8, 40, 0.9f, 0.3f, 0.2f)},
    };
}
