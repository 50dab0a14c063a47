#pragma once

#include "gfx/engine/engine.h"

// The engine's parts for the game code that no context reaches: the stage, whose constructor runs
// before the play class's and which the editor shares, the player state and statistics built on
// it, and the objects that scene scripts make. Each is null without an engine (tests of the tables
// alone) and while the engine is being made or destroyed. Code that holds a context uses its
// engine instead.
namespace engine_parts {

inline CGfxEngine* Engine() {
    return CGfxEngine::Get();
}

inline CGfxScene* Scene() {
    CGfxEngine* engine = Engine();
    return engine ? engine->GetScene() : nullptr;
}

// The engine's first camera, the player's eye.
inline CGfxCamera* Camera() {
    CGfxEngine* engine = Engine();
    return engine ? engine->GetCameras() : nullptr;
}

inline CGfxDisplay* Display() {
    CGfxEngine* engine = Engine();
    return engine ? engine->GetDisplay() : nullptr;
}

}  // namespace engine_parts
