/*
 * Pushes the stored fog colour, ambient colour and view distance to the current context's display
 * and scene. Each target is checked on its own, so a missing display does not hold back the view
 * distance.
 */
#include "gfx/scene/environment.h"

#include "gfx/device/display.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/scene_context.h"

void CGfxEnvironment::Apply() const {
    CGfxSceneContext* context = CGfxSceneContext::Get();
    if (!context) {
        return;
    }
    if (CGfxDisplay* display = context->GetDisplay()) {
        display->SetFogColor(m_fogColor.r, m_fogColor.g, m_fogColor.b, m_fogColor.a);
        display->SetAmbient(m_ambientColor.r, m_ambientColor.g, m_ambientColor.b, m_ambientColor.a);
    }
    if (CGfxScene* scene = context->GetScene()) {
        scene->SetViewDistance(m_viewDistance);
    }
}
