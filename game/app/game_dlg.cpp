#include "game/app/game_dlg.h"

#include "game/app/game_app.h"
#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "gfx/gui/screen.h"
#include "platform/sdl/window.h"

namespace {

constexpr uint32_t kInitialWidth = 480;
constexpr uint32_t kInitialHeight = 325;
constexpr uint32_t kFullScreen = 0;
constexpr uint32_t kWindowed = 1;

CScreen* TopObject() {
    CGameApp* app = CGameApp::Get();
    return app ? app->GetTopObject() : nullptr;
}

CGfxDisplay* EngineDisplay() {
    CGfxEngine* engine = CGfxEngine::Get();
    return engine ? engine->GetDisplay() : nullptr;
}

}  // namespace

CGameDlg::CGameDlg()
    : m_window(platform::Window::Create("FarrowDale", kInitialWidth, kInitialHeight)) {
    if (m_window) {
        m_window->Show();
    }
}

CGameDlg::~CGameDlg() = default;

void CGameDlg::OnKeyDown(const platform::KeyStroke& key) {
    if (key.virtualKey == platform::kVkReturn) {
        OnOK();
        return;
    }
    if (key.virtualKey == platform::kVkEscape) {
        OnCancel();
        return;
    }
    HandleKeyDown(key.virtualKey, key.character);
}

void CGameDlg::HandleKeyDown(uint32_t virtualKey, uint32_t character) {
    // Keys pressed while start-up still runs find no top object and go nowhere.
    if (CScreen* top = TopObject()) {
        top->OnKeyDown(virtualKey, character);
    }
    CGfxDisplay* display = EngineDisplay();
    if (!display) {
        return;
    }
    if (virtualKey == platform::kVkF8) {
        const uint32_t mode = display->GetMode() == kFullScreen ? kWindowed : kFullScreen;
        display->Close();
        display->SetMode(mode);
    } else if (virtualKey == platform::kVkF7) {
        display->SaveScreenshot();
    }
}

void CGameDlg::OnKeyUp(const platform::KeyStroke& key) {
    if (CScreen* top = TopObject()) {
        top->OnKeyUp(key.virtualKey, key.character);
    }
}

void CGameDlg::OnOK() {
    HandleKeyDown(platform::kVkReturn, platform::kVkReturn);
}

void CGameDlg::OnCancel() {
    if (CScreen* top = TopObject()) {
        top->OnKeyDown(platform::kVkEscape, 0);
    }
}

void CGameDlg::OnActivate(bool active) {
    if (CGameApp* app = CGameApp::Get(); active && app && app->GetInput()) {
        app->GetInput()->AcquireMouse();
    }
    OnActivateApp(active);
}

void CGameDlg::OnActivateApp(bool active) {
    CGfxDisplay* display = EngineDisplay();
    if (!display) {
        return;
    }
    if (!active) {
        if (display->GetMode() == kFullScreen) {
            display->Close();
        }
        return;
    }
    display->Recreate();
}

void CGameDlg::OnClose() {
    platform::PostQuitMessage(0);
}
