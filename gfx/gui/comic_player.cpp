/*
 * Keeps at most one comic process and wraps each run of it in a whole display frame. Clearing and
 * presenting do not depend on a comic being loaded or still going on.
 */
#include "gfx/gui/comic_player.h"

#include "gfx/device/display.h"
#include "gfx/device/render_context.h"

CComicPlayer::CComicPlayer() = default;

CComicPlayer::~CComicPlayer() = default;

void CComicPlayer::Load(const CGfxString& name) {
    m_process.reset();
    m_process = std::make_unique<CComicProcess>();
    m_process->Load(name);
}

void CComicPlayer::Free() {
    m_process.reset();
}

bool CComicPlayer::RenderFrame() {
    CGfxRenderContext* context = CGfxRenderContext::Get();
    CGfxDisplay* display = context != nullptr ? context->GetDisplay() : nullptr;
    if (display != nullptr) {
        display->ClearWithColor(0, 0, 0, 0);
        display->BeginScene();
    }
    // The comic draws during Run, so this call has to sit between BeginScene and EndScene.
    const bool goesOn = m_process && m_process->Run();
    if (display != nullptr) {
        display->EndScene();
        display->Present();
    }
    return goesOn;
}
