#include "gfx/scene/scene_context.h"

#include "gfx/scene/camera.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/screen_anchor.h"

CGfxSceneContext::CGfxSceneContext() = default;

CGfxSceneContext::~CGfxSceneContext() = default;

CGfxSceneContext* CGfxSceneContext::Get() {
    // Every render context is a scene context: only this class derives from it.
    return static_cast<CGfxSceneContext*>(CGfxRenderContext::Get());
}
