/*
 * Routes window events to the screen on top and to the engine's display. A key goes to the top
 * object first and is then tested for the F7 and F8 display commands; Return joins that path
 * through OnOK, while Escape goes through OnCancel to the top object alone. Activation takes the
 * mouse again and closes or reopens the display. Engine, input and top object are asked for afresh
 * at each event, because start-up may not have made them yet.
 */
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

}  // namespace

CGameDlg::CGameDlg(CGameApp& app)
    : m_app(app), m_window(platform::Window::Create("FarrowDale", kInitialWidth, kInitialHeight)) {
    if (m_window) {
        m_window->Show();
    }
}

CGameDlg::~CGameDlg() = default;

CGfxDisplay* CGameDlg::EngineDisplay() const {
    CGfxEngine* engine = m_app.GetEngine();
    return engine ? engine->GetDisplay() : nullptr;
}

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
    if (CScreen* top = m_app.GetTopObject()) {
        top->OnKeyDown(virtualKey, character);
    }
    CGfxDisplay* display = EngineDisplay();
    if (!display) {
        return;
    }
    if (virtualKey == platform::kVkF8) {
        // Worked out before Close, from the mode in use: 0 gives 1, and a mode other than 0 gives
        // 0.
        const uint32_t mode = display->GetMode() == kFullScreen ? kWindowed : kFullScreen;
        display->Close();
        display->SetMode(mode);
    } else if (virtualKey == platform::kVkF7) {
        display->SaveScreenshot();
    }
}

void CGameDlg::OnKeyUp(const platform::KeyStroke& key) {
    if (CScreen* top = m_app.GetTopObject()) {
        top->OnKeyUp(key.virtualKey, key.character);
    }
}

void CGameDlg::OnOK() {
    HandleKeyDown(platform::kVkReturn, platform::kVkReturn);
}

void CGameDlg::OnCancel() {
    if (CScreen* top = m_app.GetTopObject()) {
        // Bypasses HandleKeyDown, since no display command hangs on Escape.
        top->OnKeyDown(platform::kVkEscape, 0);
    }
}

void CGameDlg::OnActivate(bool active) {
    if (active && m_app.GetInput()) {
        m_app.GetInput()->AcquireMouse();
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
    // Runs for both modes, so a windowed display is recreated at each activation too, although
    // losing the keyboard did not close it.
    display->Recreate();
}

void CGameDlg::OnClose() {
    platform::PostQuitMessage(0);
}
