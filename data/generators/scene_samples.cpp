/*
 * Supplies fixed scene scripts as named seeds, all literals except the deep one, which Nested
 * builds so that its depth is a single number.
 */
#include "data/generators/scene_samples.h"

#include <string>

namespace {

// Opens all levels before closing them, so the braces balance: Nested(2) gives node n1 inside node
// n0. Zero levels give an empty text.
std::string Nested(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) {
        text += "node { name \"n" + std::to_string(i) + "\" ";
    }
    for (int i = 0; i < levels; ++i) {
        text += "} ";
    }
    return text;
}

}  // namespace

std::vector<ScriptSample> SceneScriptFuzzSeeds() {
    // "broken" has one closing brace too many, a translation without numbers and a bare "node" at
    // the end.
    return {
        {"node",
         "node\n{\n\tname \"tower\"\n\ttransformation { matrix 1 0 0 0 1 0 0 0 1 0 5 0 }\n"
         "\tnode { name \"door\" transformationonly { } }\n}\n"},
        {"object",
         "object\n{\n\tscript node\n\ttranslation 1 2 3\n\tscale 2 2 2\n"
         "\trotation 0.5 0 0\n\taddname \"x\"\n\ttransformation { }\n}\n"},
        {"environment",
         "fogcolor 0.1 0.2 0.3 1\nambient 0.5 0.5 0.5 1\nviewdist 640\n"
         "camerapos 0 10 -50\n"},
        {"broken", "node { name widget { name \"b\" } } } object { translation } node"},
        {"deep", Nested(70)},
        {"geometry",
         "node { name \"crate\" geometry { segment 0 1 0 file crate segment 0 2 0 "
         "file missing segment 1 1 1 } surface { } transformation { } }\n"},
    };
}
