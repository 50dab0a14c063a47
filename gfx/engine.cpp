#include "gfx/engine.h"

#include "gfx/display.h"
#include "gfx/screen_metrics.h"

namespace {

CGfxEngine* g_engine = nullptr;

}  // namespace

CGfxEngine::CGfxEngine() {
    g_engine = this;
    Register();
    m_display = std::make_unique<CGfxDisplay>();
    m_display->Register();
    m_display->BuildTargetRecords();
    m_screenMetrics = std::make_unique<CGfxScreenMetrics>();
    m_screenMetrics->Register();
}

CGfxEngine::~CGfxEngine() {
    m_display->Close();
    m_screenMetrics.reset();
    m_display.reset();
    g_engine = nullptr;
}

CGfxEngine* CGfxEngine::Get() {
    return g_engine;
}

void CGfxEngine::RenderFrame() {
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
