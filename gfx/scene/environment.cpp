#include "gfx/scene/environment.h"

#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "gfx/scene/scene.h"

void CGfxEnvironment::Apply() const {
    CGfxEngine* engine = CGfxEngine::Get();
    if (!engine) {
        return;
    }
    if (CGfxDisplay* display = engine->GetDisplay()) {
        display->SetFogColor(m_fogColor.r, m_fogColor.g, m_fogColor.b, m_fogColor.a);
        display->SetAmbient(m_ambientColor.r, m_ambientColor.g, m_ambientColor.b, m_ambientColor.a);
    }
    if (CGfxScene* scene = engine->GetScene()) {
        scene->SetViewDistance(m_viewDistance);
    }
}
