/*
 * Brings the program up step by step, turns each idle pass into a frame and takes everything down
 * again. Run calls InitInstance, gives OnIdle to the message loop and ends in ExitInstance whether
 * or not start-up succeeded. A pass pumps sockets, polls mouse or controller into the shared
 * cursor, wheel and previous-button fields, sends presses to the top object as key codes, then
 * gives it the cursor and its frame call before the engine draws. Start-up order matters: input
 * and engine take the window, and the game object takes the context made with the engine.
 */
#include "game/app/game_app.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "audio/sound_manager.h"
#include "foundation/gfx_script.h"
#include "foundation/log.h"
#include "game/app/game_dlg.h"
#include "game/app/setup_dlg.h"
#include "game/screens/main_stage.h"
#include "gfx/2d/font.h"
#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "gfx/gui/gui_widget.h"
#include "gfx/gui/screen.h"
#include "gfx/scene/scene.h"
#include "platform/classlib/message_box.h"
#include "platform/posix/async_socket.h"
#include "platform/posix/clock.h"
#include "platform/posix/private_temp_dir.h"
#include "platform/posix/system_memory.h"
#include "platform/sdl/message_loop.h"
#include "platform/sdl/window.h"

namespace {

// In the game's code page: "ü" is 0xFC.
constexpr const char* kMinimumRequirements =
    "Ihr Computer erf\xFCllt leider nicht die Mindestvoraussetzungen zum Start des Programms";
constexpr const char* kBanner =
    "\n\n\n\n-------------------\nKestrel game engine\n-------------------\n";
constexpr uint32_t kStartWidth = 800;
constexpr uint32_t kStartHeight = 600;
constexpr uint32_t kFullScreen = 0;
// At 5 ms a pass, waiting without a device runs at most about 200 passes a second.
constexpr uint32_t kNoDeviceSleepMs = 5;
constexpr int kSoundChannels = 2;
constexpr int kSoundRate = 44100;
constexpr int kSoundBits = 16;
constexpr int kMaxJoystickAcquires = 8;
// Indexed by mouse button number, so the order must match the button order of MouseState.
constexpr uint32_t kMouseCodes[3] = {kCodeMouseLeft, kCodeMouseRight, kCodeMouseMiddle};

}  // namespace

// Leaves createEditor empty, which is what makes IsDeveloperMode false.
CGameApp::Environment CGameApp::MachineEnvironment() {
    CGameApp::Environment environment;
    environment.createInput =
        [](platform::Window* window) -> std::unique_ptr<platform::InputSource> {
        // A null result here makes StartInput fail, and start-up ends with a message.
        return window ? platform::CreateInputSource(*window) : nullptr;
    };
    environment.physicalMemory = platform::GetTotalPhysicalMemory;
    environment.addressSpace = platform::GetAvailableAddressSpace;
    return environment;
}

namespace {

// Packs the first four button bytes with button 0 lowest: buttons 0 and 2 at 0x80 give 0x00800080.
// Later buttons are not part of the value.
uint32_t ButtonsValue(const uint8_t* buttons) {
    return uint32_t{buttons[0]} | uint32_t{buttons[1]} << 8 | uint32_t{buttons[2]} << 16 |
           uint32_t{buttons[3]} << 24;
}

}  // namespace

CGameApp::CGameApp() : CGameApp(MachineEnvironment()) {}

CGameApp::CGameApp(Environment environment) : m_environment(std::move(environment)) {}

CGameApp::~CGameApp() = default;

// The new object is already built when it arrives, and the old one is destroyed only after the
// pointer has changed.
void CGameApp::SetTopObject(std::unique_ptr<CScreen> top) {
    m_topObject = std::move(top);
}

// A failed step returns at once and leaves what was made so far in the members; Run then releases
// it through ExitInstance.
bool CGameApp::InitInstance() {
    // The music's private folders and the half-written saves of crashed or killed runs would
    // otherwise pile up.
    platform::RemoveStalePrivateTempDirectories();
    platform::RemoveStaleReplaceFiles(".");
    m_mainWindow = std::make_unique<CGameDlg>(*this);
    if (!m_mainWindow->GetWindow()) {
        const std::string text =
            "Cannot open the game's window: " + platform::Window::GetCreateError();
        AfxMessageBox(text.c_str());
        return false;
    }
    const CSetupDlg setup;
    if (!StartInput()) {
        AfxMessageBox("Mouse?");
        return false;
    }
    if (!MemoryIsEnough()) {
        AfxMessageBox(kMinimumRequirements);
        return false;
    }
    StartSound();
    SetLogFileName("KestrelLog.txt");
    LogPrint("%s", kBanner);
    if (!StartEngine()) {
        AfxMessageBox(kMinimumRequirements);
        return false;
    }
    RunStartupScripts();
    // Must be stored before the game object is made, since its constructor takes the value.
    m_quality = setup.GetQuality();
    if (IsDeveloperMode()) {
        SetTopObject(m_environment.createEditor());
    } else {
        SetTopObject(std::make_unique<CMainStage>(*m_context, m_quality));
    }
    return true;
}

bool CGameApp::StartInput() {
    m_input = m_environment.createInput(m_mainWindow->GetWindow());
    if (!m_input) {
        return false;
    }
    m_input->AcquireMouse();
    return true;
}

// Both figures must reach 0x4000000 bytes, which is 64 MiB; exactly that much passes.
bool CGameApp::MemoryIsEnough() const {
    return m_environment.physicalMemory() >= kMinimumMemory &&
           m_environment.addressSpace() >= kMinimumMemory;
}

void CGameApp::StartSound() {
    // Without a sound device the game goes on silently. The device opens while the display does.
    m_soundManager = std::make_unique<CSoundManager>();
    CSoundListener* listener = nullptr;
    m_soundManager->StartInit(m_mainWindow->GetWindow(), &listener, kSoundChannels, kSoundRate,
                              kSoundBits, kPriorityCooperativeLevel);
}

bool CGameApp::StartEngine() {
    m_engine = std::make_unique<CGfxEngine>(m_mainWindow->GetWindow());
    CGfxDisplay* display = m_engine->GetDisplay();
    display->SetUseStaticBuffers(false);
    // The context refers to the engine, so it can only be made after it and has to be dropped
    // before it.
    m_context.reset(new CGameContext{*m_engine, *this, IsDeveloperMode()});
    return display->CreateDevice(kFullScreen, kStartWidth, kStartHeight);
}

void CGameApp::RunStartupScripts() {
    CGfxScript script;
    script.ProcessScript("fx");
    script.ProcessScript("gui");
    script.ProcessScript("unreal_font");
    // The application owns the font from here, while the widgets get a plain pointer. ExitInstance
    // therefore clears that pointer before freeing the font.
    m_defaultFont.reset(script.TakeFont());
    CGuiWidget::SetDefaultFont(m_defaultFont.get());
}

void CGameApp::SendKey(uint32_t code) {
    if (m_topObject) {
        m_topObject->OnKeyDown(code, 0);
    }
}

// Adds relative movement to the cursor as a fraction of the display: 80 units at a width of 800
// move it by 0.1. The sum may leave the screen here; OnIdle clamps it after the poll.
uint32_t CGameApp::PollMouse(uint32_t width, uint32_t height) {
    platform::MouseState state;
    m_input->ReadMouse(state);
    m_cursorX += static_cast<float>(state.x) / static_cast<float>(width);
    m_cursorY += static_cast<float>(state.y) / static_cast<float>(height);
    m_wheel = static_cast<float>(state.z);
    if (m_wheel > 0) {
        SendKey(kCodeWheelUp);
    } else if (m_wheel < 0) {
        SendKey(kCodeWheelDown);
    }
    for (size_t i = 0; i < state.buttons.size(); ++i) {
        // A click between two passes shows only in the count of presses, a button found down
        // after an input reset only in its state.
        const bool wentDown =
            state.buttons[i] != 0 && state.buttons[i] != m_previousMouseButtons[i];
        // The larger count is taken, not the sum, so a press seen both ways is sent once. Two
        // presses with the button up again send two codes; no presses but a button newly down
        // sends one.
        const int sends = std::max<int>(state.presses[i], wentDown ? 1 : 0);
        for (int k = 0; k < sends && i < std::size(kMouseCodes); ++k) {
            SendKey(kMouseCodes[i]);
        }
        // Kept for buttons without a key code too, as the loop covers the whole state array.
        m_previousMouseButtons[i] = state.buttons[i];
    }
    return ButtonsValue(state.buttons.data());
}

uint32_t CGameApp::PollJoystick() {
    if (!m_input->HasJoystick() || !m_input->PollJoystick()) {
        // A lost controller is asked back a bounded number of times; the cursor waits centred.
        platform::AcquireResult result = m_input->AcquireJoystick();
        // Makes at most eight attempts, one above and seven here, and any result other than
        // InputLost stops it. Even after a success this pass reports no buttons; the next pass
        // polls again.
        for (int i = 1; i < kMaxJoystickAcquires && result == platform::AcquireResult::InputLost;
             ++i) {
            result = m_input->AcquireJoystick();
        }
        m_cursorX = 0.5f;
        m_cursorY = 0.5f;
        m_wheel = 0;
        return 0;
    }
    platform::JoystickState state;
    m_input->ReadJoystick(state);
    // Maps -1000..1000 to 0..1, so x = 500 gives 0.75. The position is absolute, unlike the
    // mouse's running sum.
    m_cursorX = static_cast<float>(state.x + 1000) * 0.0005f;
    m_cursorY = static_cast<float>(state.y + 1000) * 0.0005f;
    m_wheel = 0;
    for (uint32_t i = 0; i < state.buttons.size(); ++i) {
        // Only a change to a non-zero value sends a code, so a held button is not repeated.
        if (state.buttons[i] != m_previousJoystickButtons[i] && state.buttons[i] != 0) {
            SendKey(JoystickButtonCode(i));
        }
        m_previousJoystickButtons[i] = state.buttons[i];
    }
    return ButtonsValue(state.buttons.data());
}

bool CGameApp::OnIdle(long) {
    // Socket notifications arrive between frames, also while the display has no device.
    CAsyncSocket::PumpEvents(0);
    CGfxDisplay* display = m_engine ? m_engine->GetDisplay() : nullptr;
    if (!display || !display->IsReady() || !m_input) {
        // No device (a full-screen game in the background): wait a little instead of spinning.
        Sleep(kNoDeviceSleepMs);
        return true;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    display->GetSize(width, height);
    const uint32_t buttons =
        m_inputDevice == kInputJoystick ? PollJoystick() : PollMouse(width, height);
    // Checked after the poll, so a request made by a key handler during it takes effect in this
    // pass. With the previous states cleared, a button still held counts as newly pressed in the
    // next poll. The buttons value already read still goes out below.
    if (m_inputResetRequest) {
        m_previousMouseButtons.fill(0);
        m_previousJoystickButtons.fill(0);
        m_cursorX = 0.5f;
        m_cursorY = 0.5f;
        m_wheel = 0;
        m_inputResetRequest = false;
    } else {
        // Keeps the cursor off the display's edges: a sum of 1.3 across becomes 0.9, and the next
        // movement starts from there.
        m_cursorX = std::clamp(m_cursorX, 0.1f, 0.9f);
        m_cursorY = std::clamp(m_cursorY, 0.12f, 0.88f);
    }
    if (m_topObject) {
        m_topObject->OnCursor(m_cursorX, m_cursorY, m_wheel, buttons);
        // The editor's pause holds the nodes, and the top object's frame with them.
        if (!m_engine->GetScene()->GetSkipNodes()) {
            m_topObject->OnFrame();
        }
    }
    // A playing comic draws its own frames in the game object's frame.
    if (IsDeveloperMode() || !HoldsComic()) {
        m_engine->RenderFrame();
    }
    return true;
}

// The cast gives null for an editor or when there is no top object, and both count as no comic.
bool CGameApp::HoldsComic() const {
    const auto* game = dynamic_cast<const CMainStage*>(m_topObject.get());
    return game != nullptr && game->GetComic() != nullptr;
}

// Users go before what they use: the top object before its context, the context and font before
// the engine, the engine before its window. Resetting an empty pointer does nothing, so this also
// works after a start-up that stopped early.
int CGameApp::ExitInstance() {
    m_topObject.reset();
    m_context.reset();
    CGuiWidget::SetDefaultFont(nullptr);
    m_defaultFont.reset();
    m_engine.reset();
    m_mainWindow.reset();
    m_input.reset();
    m_soundManager.reset();
    return 0;
}

int CGameApp::Run() {
    platform::KeepFreedMemory();
    if (!InitInstance()) {
        // The message has been shown; the status tells a script or launcher that nothing ran.
        ExitInstance();
        return kStartUpFailed;
    }
    // The window can be dereferenced here because InitInstance fails when there is none.
    const int code = platform::RunMessageLoop(*m_mainWindow->GetWindow(), *m_mainWindow,
                                              [this] { return OnIdle(0); });
    ExitInstance();
    return code;
}
