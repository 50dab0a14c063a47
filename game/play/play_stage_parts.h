#pragma once

// What the play class's files share: the engine's camera and scene, either null without an
// engine, and the decimal text of the score and spell labels.

#include <cstdint>
#include <cstdio>

#include "foundation/gfx_string.h"
#include "gfx/engine/engine.h"

namespace play_stage_parts {

inline CGfxCamera* Camera() {
    CGfxEngine* engine = CGfxEngine::Get();
    return engine ? engine->GetCameras() : nullptr;
}

inline CGfxScene* Scene() {
    CGfxEngine* engine = CGfxEngine::Get();
    return engine ? engine->GetScene() : nullptr;
}

inline CGfxString Decimal(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

}  // namespace play_stage_parts
