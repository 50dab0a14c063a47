#include "gfx/resources/material.h"

#include "gfx/engine/engine.h"

void CGfxMaterial::Apply() {
    CGfxEngine* engine = CGfxEngine::Get();
    if (engine == nullptr) {
        return;
    }
    if (engine->switchTexture) {
        m_stages.Apply();
    }
    if (engine->switchRenderState) {
        m_renderState.Apply();
    }
    if (engine->switchMaterial) {
        m_colors.Apply();
    }
}
