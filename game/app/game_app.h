#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "game/core/game_context.h"
#include "game/core/input_codes.h"
#include "platform/sdl/input_source.h"

class CGameDlg;
class CGfxEngine;
class CGfxFont;
class CScreen;
class CSoundManager;

// The application: starts the program in order, runs one frame per idle pass with the mouse or
// controller turned into input codes for the top object, and shuts down in order. It hands the
// game its context: the engine and this object as the game's input.
class CGameApp : public CGameInput {
public:
    // What start-up takes from the machine; tests replace it.
    struct Environment {
        std::function<std::unique_ptr<platform::InputSource>(platform::Window*)> createInput;
        std::function<uint64_t()> physicalMemory;
        std::function<uint64_t()> addressSpace;
        // Set only in a developer build: start-up then sets the developer flag and makes this
        // top object instead of the game object.
        std::function<std::unique_ptr<CScreen>()> createEditor;
    };
    // The machine's input and memory, without an editor.
    static Environment MachineEnvironment();

    static constexpr uint64_t kMinimumMemory = 0x4000000;
    // The exit status of a start-up that ended with a message.
    static constexpr int kStartUpFailed = 1;

    CGameApp();
    explicit CGameApp(Environment environment);
    ~CGameApp() override;
    CGameApp(const CGameApp&) = delete;
    CGameApp& operator=(const CGameApp&) = delete;

    // Start-up: true when the message loop is to run.
    bool InitInstance();
    // One frame; always asks for more idle time.
    bool OnIdle(long count);
    // Shutdown of whatever start-up created.
    int ExitInstance();
    // Start-up, the message loop while it runs, shutdown; the program's exit status, non-zero
    // when start-up failed.
    int Run();

    CScreen* GetTopObject() const { return m_topObject.get(); }
    // The object that receives all input and the frame call.
    void SetTopObject(std::unique_ptr<CScreen> top);
    CGameDlg* GetMainWindow() const { return m_mainWindow.get(); }
    platform::InputSource* GetInput() const { return m_input.get(); }
    bool HasJoystick() const override { return m_input && m_input->HasJoystick(); }
    uint8_t GetInputDevice() const override { return m_inputDevice; }
    void SetInputDevice(uint8_t device) override { m_inputDevice = device; }
    void RequestInputReset() override { m_inputResetRequest = true; }
    // Null before start-up made the engine and after shutdown.
    CGfxEngine* GetEngine() const { return m_engine.get(); }
    // The developer flag: set only in a developer build, whose environment makes the editor.
    bool IsDeveloperMode() const { return static_cast<bool>(m_environment.createEditor); }

private:
    bool StartInput();
    bool MemoryIsEnough() const;
    void StartSound();
    bool StartEngine();
    void RunStartupScripts();
    // Steps of one pass; each returns the buttons value for the cursor call.
    uint32_t PollMouse(uint32_t width, uint32_t height);
    uint32_t PollJoystick();
    void SendKey(uint32_t code);
    // Whether the top object is the game object playing a comic.
    bool HoldsComic() const;

    Environment m_environment;
    std::unique_ptr<CGameDlg> m_mainWindow;
    std::unique_ptr<platform::InputSource> m_input;
    std::unique_ptr<CSoundManager> m_soundManager;
    std::unique_ptr<CGfxEngine> m_engine;
    // Made with the engine, for the top object's life.
    std::unique_ptr<CGameContext> m_context;
    // The font of all widgets and labels, from the start-up scripts.
    std::unique_ptr<CGfxFont> m_defaultFont;
    std::unique_ptr<CScreen> m_topObject;
    uint8_t m_inputDevice = kInputMouse;
    // The start-up dialog's choice, for the game object's settings file.
    bool m_quality = false;

    float m_cursorX = 0.5f;
    float m_cursorY = 0.5f;
    float m_wheel = 0.0f;
    std::array<uint8_t, 8> m_previousMouseButtons{};
    std::array<uint8_t, 128> m_previousJoystickButtons{};
    bool m_inputResetRequest = false;
};
