/*
 * Builds the display, scene, first camera and shared parts, connects them through hooks, and
 * drives each frame. The hooks let the display drop and restore textures, meshes and particle
 * buffers without calling those modules by name. A frame applies pending deletions, updates the
 * scene, then draws one group of 2D elements, the active cameras' views and the other group.
 * Construction and teardown both depend on order, because the parts use one another.
 */
#include "gfx/engine/engine.h"

#include "foundation/script_cache.h"
#include "gfx/2d/2d_element.h"
#include "gfx/2d/font_keywords.h"
#include "gfx/device/display.h"
#include "gfx/device/screen_metrics.h"
#include "gfx/effects/effect_keywords.h"
#include "gfx/effects/particle_renderer.h"
#include "gfx/level/level_keywords.h"
#include "gfx/resources/mesh.h"
#include "gfx/resources/resource_manager.h"
#include "gfx/resources/texture.h"
#include "gfx/resources/texture_keywords.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/screen_anchor.h"

namespace {

// The hook is set before the first camera exists, so both the engine and the camera may still be
// null here.
void UpdateFirstCamera() {
    CGfxEngine* engine = CGfxEngine::Get();
    if (CGfxCamera* camera = engine ? engine->GetCameras() : nullptr) {
        camera->Update();
    }
}

}  // namespace

CGfxEngine::CGfxEngine(platform::Window* window) {
    Register();
    m_resourceManager = std::make_unique<CGfxResourceManager>();
    m_resourceManager->Register();
    RegisterTextureKeywords();
    RegisterFontKeywords();
    RegisterEffectKeywords();
    CGfxDisplay::SetHook(CGfxDisplay::Hook::LooseTextures, LooseAllTextures);
    CGfxDisplay::SetHook(CGfxDisplay::Hook::LooseMeshes, CGfxMesh::LooseAll);
    CGfxDisplay::SetHook(CGfxDisplay::Hook::Release2DElements, CGfx2DElement::ReleaseAll);
    CGfxDisplay::SetHook(CGfxDisplay::Hook::LooseParticleBuffers, CGfxParticleRendererAPI::Loose);
    CGfxDisplay::SetHook(CGfxDisplay::Hook::CreateParticleBuffers,
                         CGfxParticleRendererAPI::CreateBuffers);
    CGfxDisplay::SetHook(CGfxDisplay::Hook::UpdateCamera, UpdateFirstCamera);
    CGfxDisplay::SetHook(CGfxDisplay::Hook::RestoreMeshes, CGfxMesh::RestoreAll);
    // Made before the display, which receives a pointer to it, and destroyed after the display for
    // the same reason.
    m_screenMetrics = std::make_unique<CGfxScreenMetrics>();
    m_display = std::make_unique<CGfxDisplay>(window, m_screenMetrics.get());
    m_display->Register();
    m_display->BuildTargetRecords();
    m_screenMetrics->Register();
    m_scene = std::make_unique<CGfxScene>();
    m_scene->Register();
    // Each pass start returns the particle buffers to the first one, so that a pass does not begin
    // with them used up.
    m_scene->SetPassStart(CGfxParticleRendererAPI::BeginFrame);
    RegisterLevelKeywords(*m_scene);
    m_cameras = std::make_unique<CGfxCamera>();
    m_screenAnchor = std::make_unique<CGfxScreenAnchor>();
}

CGfxEngine::~CGfxEngine() {
    m_display->Close();
    FreeCachedScripts();
    m_screenAnchor.reset();
    m_cameras.reset();
    // Needs the scene alive, so it comes before the scene is reset.
    UnregisterLevelKeywords(*m_scene);
    m_scene.reset();
    m_resourceManager.reset();
    m_display.reset();
    m_screenMetrics.reset();
}

CGfxEngine* CGfxEngine::Get() {
    // The engine is the only scene context.
    return static_cast<CGfxEngine*>(CGfxSceneContext::Get());
}

platform::Window* CGfxEngine::GetWindow() const {
    return m_display->GetWindow();
}

uint8_t* CGfxEngine::GetCaps() {
    return m_display->GetCaps();
}

void CGfxEngine::RenderFrame() {
    // Returning here also skips the scene's deletions and update, so both wait until the display
    // is ready.
    if (!m_display->IsReady()) {
        return;
    }
    if (switchClear) {
        m_display->Clear();
    }
    m_display->BeginScene();
    m_scene->FlushDeletions();
    m_scene->Update();
    if (switch2DElements) {
        m_scene->Sort2DElements();
        m_scene->Draw2DElements(true);
    }
    // Cameras form a linked list from the engine's first one; inactive ones are passed over, and
    // switchCamera off skips them all.
    for (CGfxCamera* camera = m_cameras.get(); camera && switchCamera; camera = camera->GetNext()) {
        if (camera->IsActive()) {
            m_scene->RenderCamera(camera);
        }
    }
    if (switch2DElements) {
        m_scene->Draw2DElements(false);
    }
    m_display->EndScene();
    m_display->Present();
}
