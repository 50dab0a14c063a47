/*
 * Builds the engine's shared parts in order, publishes the engine through a global pointer, and
 * draws a frame that clears and presents without any scene content. The pointer is set before the
 * parts are built and cleared after they are gone, so Get works throughout both.
 */
#include "gfx/engine.h"

#include "gfx/2d_element.h"
#include "gfx/display.h"
#include "gfx/effect_keywords.h"
#include "gfx/resource_manager.h"
#include "gfx/screen_metrics.h"
#include "gfx/texture.h"
#include "gfx/texture_keywords.h"

namespace {

CGfxEngine* g_engine = nullptr;

}  // namespace

CGfxEngine::CGfxEngine() {
    g_engine = this;
    Register();
    m_resourceManager = std::make_unique<CGfxResourceManager>();
    m_resourceManager->Register();
    RegisterTextureKeywords();
    RegisterEffectKeywords();
    CGfxDisplay::SetHook(CGfxDisplay::Hook::LooseTextures, LooseAllTextures);
    CGfxDisplay::SetHook(CGfxDisplay::Hook::Release2DElements, CGfx2DElement::ReleaseAll);
    m_display = std::make_unique<CGfxDisplay>();
    m_display->Register();
    m_display->BuildTargetRecords();
    m_screenMetrics = std::make_unique<CGfxScreenMetrics>();
    m_screenMetrics->Register();
}

CGfxEngine::~CGfxEngine() {
    // The display is closed while the resource manager and screen metrics still exist.
    m_display->Close();
    m_resourceManager.reset();
    m_screenMetrics.reset();
    m_display.reset();
    g_engine = nullptr;
}

CGfxEngine* CGfxEngine::Get() {
    return g_engine;
}

void CGfxEngine::RenderFrame() {
    // Nothing is cleared or presented until the display is ready.
    if (!m_display->IsReady()) {
        return;
    }
    if (switchClear) {
        m_display->Clear();
    }
    m_display->BeginScene();
    m_display->EndScene();
    m_display->Present();
}
