#pragma once

#include <cstdint>
#include <memory>

#include "platform/sdl/message_loop.h"

class CGameApp;
class CGfxDisplay;

namespace platform {
class Window;
}

// The program's one window. It carries the keyboard to the top object (each key down and key up
// with its character), offers F7 (screenshot) and F8 (windowed / full-screen swap) after the top
// object has had the key, closes a full-screen display when the application loses the keyboard
// and reopens it when it comes back, and posts the quit message when it is closed.
class CGameDlg : public platform::WindowEvents {
public:
    // Creates and shows the window of the application, which owns it; without a window system it
    // has none (GetWindow is null).
    explicit CGameDlg(CGameApp& app);
    ~CGameDlg() override;
    CGameDlg(const CGameDlg&) = delete;
    CGameDlg& operator=(const CGameDlg&) = delete;

    platform::Window* GetWindow() const { return m_window.get(); }

    void OnKeyDown(const platform::KeyStroke& key) override;
    void OnKeyUp(const platform::KeyStroke& key) override;
    void OnActivate(bool active) override;
    void OnClose() override;

    // Enter in the dialog: the key goes on as key 13 with its character, the window stays open.
    void OnOK();
    // Escape in the dialog: key 27 with no character, the window stays open.
    void OnCancel();
    void OnActivateApp(bool active);

private:
    void HandleKeyDown(uint32_t virtualKey, uint32_t character);
    // Null until start-up made the engine.
    CGfxDisplay* EngineDisplay() const;

    CGameApp& m_app;
    std::unique_ptr<platform::Window> m_window;
};
