/*
 * Forwards the stored modes to the given display, leaving the state itself unchanged for reuse.
 */
#include "gfx/device/render_state.h"

#include "gfx/device/display.h"

void CGfxRenderState::Apply(CGfxDisplay& display) const {
    display.SetBlendMode(blend);
    display.SetCullMode(cull);
    display.SetAlphaTest(alphaTest);
    display.SetZMode(depth);
    display.SetFogMode(fog);
    display.SetLightingMode(lighting);
}
