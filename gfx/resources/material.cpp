/*
 * Sends a surface's textures, render modes and colours to the display, each group only while its
 * switch is on, and does nothing without a context or display.
 */
#include "gfx/resources/material.h"

#include "gfx/device/render_context.h"

void CGfxMaterial::Apply() {
    const CGfxRenderContext* context = CGfxRenderContext::Get();
    CGfxDisplay* display = context ? context->GetDisplay() : nullptr;
    if (display == nullptr) {
        return;
    }
    if (context->switchTexture) {
        m_stages.Apply(*display);
    }
    if (context->switchRenderState) {
        m_renderState.Apply(*display);
    }
    if (context->switchMaterial) {
        m_colors.Apply();
    }
}
