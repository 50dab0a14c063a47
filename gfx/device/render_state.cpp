#include "gfx/device/render_state.h"

#include "gfx/device/display.h"
#include "gfx/engine/engine.h"

void CGfxRenderState::Apply() const {
    CGfxEngine* engine = CGfxEngine::Get();
    if (!engine) {
        return;
    }
    CGfxDisplay* display = engine->GetDisplay();
    display->SetBlendMode(blend);
    display->SetCullMode(cull);
    display->SetAlphaTest(alphaTest);
    display->SetZMode(depth);
    display->SetFogMode(fog);
    display->SetLightingMode(lighting);
}
