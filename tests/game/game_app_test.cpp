/*
 * Drives the game object through start-up, idle passes, key events, activation changes and
 * shutdown, with fake input and a recording graphics back end in place of real devices. The
 * fixture supplies both, and each test queues mouse or joystick states, runs an idle pass and
 * compares the calls that reach the top object as strings. Graphics work is checked through the
 * back end's call list, which tests clear just before the step they measure. Cursor position and
 * held buttons live on in the app between passes, so the order of passes within a test matters.
 * The later tests keep the app's own top object, or an editor, instead of the spy.
 */
#include "game/app/game_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/script_cache.h"
#include "game/app/game_dlg.h"
#include "game/screens/main_stage.h"
#include "game/screens/menu_controls.h"
#include "game/screens/menu_spells.h"
#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "gfx/gui/gui_list_box.h"
#include "gfx/gui/screen.h"
#include "gfx/scene/scene.h"
#include "platform/recording/recording_device.h"
#include "tests/support/cached_script.h"
#include "tests/support/captured_messages.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace {

// Uppercase digits without padding, so 0 gives "0x0" and 0x1FFFFFF gives "0x1FFFFFF". The expected
// strings in the tests depend on this exact form. The longest result, "0x" and eight digits, fits
// the buffer with its terminator.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// The top object, writing down every call it gets.
class SpyScreen : public CScreen {
public:
    // Keeps a reference, not a copy: the vector has to outlive the screen, which the app owns once
    // it is handed over.
    explicit SpyScreen(std::vector<std::string>& calls) : m_calls(calls) {}
    void OnKeyDown(uint32_t code, uint32_t character) override {
        m_calls.push_back("KeyDown(" + Hex(code) + ", " + std::to_string(character) + ")");
    }
    void OnKeyUp(uint32_t code, uint32_t character) override {
        m_calls.push_back("KeyUp(" + Hex(code) + ", " + std::to_string(character) + ")");
    }
    // %g drops trailing zeros and rounds to six significant digits, so a float close to 0.1 is
    // written as "0.1". That lets the tests compare positions as text without a tolerance.
    void OnCursor(float x, float y, float wheel, uint32_t buttons) override {
        char text[96];
        std::snprintf(text, sizeof text, "Cursor(%g, %g, %g, %s)", x, y, wheel,
                      Hex(buttons).c_str());
        m_calls.push_back(text);
    }
    void OnFrame() override { m_calls.push_back("Frame"); }

private:
    std::vector<std::string>& m_calls;
};

// Mouse and controller states a test lines up, one per pass.
class FakeInput : public platform::InputSource {
public:
    // Takes one queued state per read. With an empty queue it leaves the caller's state as it was
    // and still reports success, so a test that queues nothing gets a pass without movement or
    // presses.
    bool ReadMouse(platform::MouseState& state) override {
        if (!mice.empty()) {
            state = mice.front();
            mice.pop_front();
        }
        return true;
    }
    void AcquireMouse() override { ++mouseAcquires; }
    bool HasJoystick() const override { return joystickPresent; }
    bool PollJoystick() override { return joystickReadable; }
    // Counts the attempt before answering, so refused attempts show in joystickAcquires too.
    platform::AcquireResult AcquireJoystick() override {
        ++joystickAcquires;
        return acquireResult;
    }
    bool ReadJoystick(platform::JoystickState& state) override {
        if (!joysticks.empty()) {
            state = joysticks.front();
            joysticks.pop_front();
        }
        return true;
    }

    std::deque<platform::MouseState> mice;
    std::deque<platform::JoystickState> joysticks;
    bool joystickPresent = true;
    bool joystickReadable = true;
    platform::AcquireResult acquireResult = platform::AcquireResult::Ok;
    int mouseAcquires = 0;
    int joystickAcquires = 0;
};

// A pressed button is the byte 0x80 at its index; the numbers in the list are indices into the
// state's button array and have to lie within it. Positions are relative movements, not screen
// coordinates.
platform::MouseState Mouse(int32_t x, int32_t y, int32_t z, std::vector<int> pressed = {}) {
    platform::MouseState state;
    state.x = x;
    state.y = y;
    state.z = z;
    for (int button : pressed) {
        state.buttons[button] = 0x80;
    }
    return state;
}

// The game object reads and writes its files in the working directory: a fresh one per test.
class WorkingDirectory {
public:
    // m_dir is declared before m_previous, so the new directory exists, and the old path is saved,
    // before the body switches over.
    WorkingDirectory() : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(m_dir.Path());
    }
    // The body runs before the members are destroyed, so the process has already left the
    // temporary directory when m_dir goes.
    ~WorkingDirectory() { std::filesystem::current_path(m_previous); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    TempDir m_dir;
    std::filesystem::path m_previous;
};

class GameAppTest : public ::testing::Test {
protected:
    // m_app is the last member, so the others are already built when MakeEnvironment runs and when
    // the app is constructed.
    GameAppTest() : m_app(MakeEnvironment()) {}

    // The callbacks capture the fixture and read its fields when called, not now. A test can
    // therefore change m_noMouse, m_physical or m_addressSpace after construction and have the
    // next InitInstance see it.
    CGameApp::Environment MakeEnvironment() {
        CGameApp::Environment environment;
        environment.createInput =
            [this](platform::Window*) -> std::unique_ptr<platform::InputSource> {
            if (m_noMouse) {
                return nullptr;
            }
            auto input = std::make_unique<FakeInput>();
            // The app receives ownership; m_input is a plain view for the test and may be used
            // only while the app still holds its input. Each new start replaces it.
            m_input = input.get();
            return input;
        };
        environment.physicalMemory = [this] { return m_physical; };
        environment.addressSpace = [this] { return m_addressSpace; };
        return environment;
    }

    // Swaps the app's own top object for the spy, then drops the messages and device calls of
    // start-up so that a test sees what happens afterwards. m_calls is not cleared here: Pass does
    // it, and tests that send keys directly clear it themselves.
    void Start() {
        ASSERT_TRUE(m_app.InitInstance());
        m_app.SetTopObject(std::make_unique<SpyScreen>(m_calls));
        CapturedMessages::Clear();
        m_backEnd.Calls().clear();
    }

    // Runs one idle pass and returns just the calls of that pass, in order. States the pass did
    // not read stay queued.
    std::vector<std::string> Pass() {
        m_calls.clear();
        m_app.OnIdle(0);
        return m_calls;
    }

    // Runs after tests that never started the app and after those that already shut it down, so
    // ExitInstance has to cope with both.
    void TearDown() override { m_app.ExitInstance(); }

    // Members are destroyed in reverse order: the app goes first, while m_calls, the back end and
    // the working directory it may use still exist. Keep m_workingDirectory first and m_app last.
    WorkingDirectory m_workingDirectory;
    platform::RecordingBackEnd m_backEnd;
    bool m_noMouse = false;
    // 4 GiB of memory and 1 TiB of address space, so that an ordinary start passes the memory
    // check.
    uint64_t m_physical = uint64_t{1} << 32;
    uint64_t m_addressSpace = uint64_t{1} << 40;
    FakeInput* m_input = nullptr;
    std::vector<std::string> m_calls;
    CGameApp m_app;
};

TEST_F(GameAppTest, MousePassesBecomeInputCodes) {
    Start();
    struct Case {
        const char* name;
        platform::MouseState mouse;
        std::vector<std::string> calls;
    };
    // The cases form one sequence on one app. Movement counts in pixels of an 800 x 600 screen and
    // the cursor stays within 0.1 to 0.9 across and 0.12 to 0.88 down: from (0.9, 0.88), a move of
    // (-80, -60) takes off 0.1 each way and gives (0.8, 0.78). The last Cursor value packs the
    // bytes of buttons 0 to 3, lowest first, so buttons 0 and 1 give 0x8080 and buttons 4 to 7
    // leave no trace.
    const Case cases[] = {
        {"wheel before buttons, buttons in order",
         Mouse(0, 0, 120, {1, 0}),
         {"KeyDown(0x4FFFFFF, 0)", "KeyDown(0x1FFFFFF, 0)", "KeyDown(0x2FFFFFF, 0)",
          "Cursor(0.5, 0.5, 120, 0x8080)", "Frame"}},
        {"held buttons send nothing more",
         Mouse(0, 0, 0, {0, 1}),
         {"Cursor(0.5, 0.5, 0, 0x8080)", "Frame"}},
        {"releases send nothing", Mouse(0, 0, 0), {"Cursor(0.5, 0.5, 0, 0x0)", "Frame"}},
        {"middle and wheel down",
         Mouse(0, 0, -1, {2}),
         {"KeyDown(0x5FFFFFF, 0)", "KeyDown(0x3FFFFFF, 0)", "Cursor(0.5, 0.5, -1, 0x800000)",
          "Frame"}},
        {"buttons 3 to 7 send nothing",
         Mouse(0, 0, 0, {3, 4, 5, 6, 7}),
         {"Cursor(0.5, 0.5, 0, 0x80000000)", "Frame"}},
        {"left edge", Mouse(-8000, 0, 0), {"Cursor(0.1, 0.5, 0, 0x0)", "Frame"}},
        {"right edge", Mouse(16000, 0, 0), {"Cursor(0.9, 0.5, 0, 0x0)", "Frame"}},
        {"top edge", Mouse(0, -6000, 0), {"Cursor(0.9, 0.12, 0, 0x0)", "Frame"}},
        {"bottom edge", Mouse(0, 12000, 0), {"Cursor(0.9, 0.88, 0, 0x0)", "Frame"}},
        {"movement in screen fractions",
         Mouse(-80, -60, 0),
         {"Cursor(0.8, 0.78, 0, 0x0)", "Frame"}},
    };
    for (const Case& c : cases) {
        m_input->mice.push_back(c.mouse);
        EXPECT_EQ(Pass(), c.calls) << c.name;
    }
}

// Presses counted by the window system between two passes: a click shorter than a pass still fires,
// once per press, whatever state the button is read in.
TEST_F(GameAppTest, EveryCountedPressFiresOnce) {
    Start();
    // Sets the two things separately: which buttons are down at the moment of reading, and how
    // often each was pressed since the last read.
    auto clicks = [](std::vector<int> pressed, std::vector<std::pair<int, uint8_t>> presses) {
        platform::MouseState state = Mouse(0, 0, 0, std::move(pressed));
        for (const auto& [button, count] : presses) {
            state.presses[button] = count;
        }
        return state;
    };
    const std::string left = "KeyDown(0x1FFFFFF, 0)";
    const std::string right = "KeyDown(0x2FFFFFF, 0)";
    struct Case {
        const char* name;
        platform::MouseState mouse;
        std::vector<std::string> calls;
    };
    // Again one sequence. Two left presses and one right press with nothing down at the read give
    // left, left, right. A press that is also still down must not fire a second time for the
    // change of state, and "held on" relies on the case before it having left button 0 down.
    const Case cases[] = {
        {"a click between passes",
         clicks({}, {{0, 1}}),
         {left, "Cursor(0.5, 0.5, 0, 0x0)", "Frame"}},
        {"two clicks and a right click",
         clicks({}, {{0, 2}, {1, 1}}),
         {left, left, right, "Cursor(0.5, 0.5, 0, 0x0)", "Frame"}},
        {"a press still held counts once",
         clicks({0}, {{0, 1}}),
         {left, "Cursor(0.5, 0.5, 0, 0x80)", "Frame"}},
        {"released and pressed again between passes",
         clicks({0}, {{0, 1}}),
         {left, "Cursor(0.5, 0.5, 0, 0x80)", "Frame"}},
        {"held on", clicks({0}, {}), {"Cursor(0.5, 0.5, 0, 0x80)", "Frame"}},
        {"extra buttons send nothing",
         clicks({}, {{3, 1}, {4, 2}}),
         {"Cursor(0.5, 0.5, 0, 0x0)", "Frame"}},
    };
    for (const Case& c : cases) {
        m_input->mice.push_back(c.mouse);
        EXPECT_EQ(Pass(), c.calls) << c.name;
    }
}

TEST_F(GameAppTest, TheResetPassCentresExactlyAndForgetsHeldButtons) {
    Start();
    // Moving by -400 of 800 pixels takes the cursor off the centre and leaves button 0 held, so
    // the reset has both to undo.
    m_input->mice.push_back(Mouse(-400, 0, 0, {0}));
    Pass();
    m_app.RequestInputReset();
    m_input->mice.push_back(Mouse(-400, 0, 0, {0}));
    // The reset pass ignores the same movement and reports the centre. The button shows in the
    // mask, 0x80, but sends no KeyDown.
    EXPECT_EQ(Pass(), (std::vector<std::string>{"Cursor(0.5, 0.5, 0, 0x80)", "Frame"}));
    m_input->mice.push_back(Mouse(0, 0, 0, {0}));
    // Since the held state was forgotten, the button that is still down counts as a new press one
    // pass later.
    EXPECT_EQ(Pass(), (std::vector<std::string>{"KeyDown(0x1FFFFFF, 0)",
                                                "Cursor(0.5, 0.5, 0, 0x80)", "Frame"}));
}

TEST_F(GameAppTest, JoystickPasses) {
    Start();
    m_app.SetInputDevice(CGameInput::kInputJoystick);
    platform::JoystickState low;
    low.x = -1000;
    low.y = -1000;
    low.buttons[127] = 0x80;
    low.buttons[0] = 0x80;
    platform::JoystickState high;
    high.x = 1000;
    high.y = 1000;
    high.buttons[127] = 0x80;
    // Both states are queued at once because each pass takes one. Button 127 is down in both, so
    // only the first pass sends its key; it never appears in the cursor's mask.
    m_input->joysticks = {low, high};
    EXPECT_EQ(Pass(), (std::vector<std::string>{"KeyDown(0x6FFFFFF, 0)", "KeyDown(0x85FFFFFF, 0)",
                                                "Cursor(0.1, 0.12, 0, 0x80)", "Frame"}));
    EXPECT_EQ(Pass(), (std::vector<std::string>{"Cursor(0.9, 0.88, 0, 0x0)", "Frame"}));
    // Button codes continue from 0x6FFFFFF for button 0, with the number in the top byte: 6 + 127
    // = 133 = 0x85.
    EXPECT_EQ(JoystickButtonCode(127), 0x85FFFFFFu);
}

TEST_F(GameAppTest, AnUnreadableJoystickCentresTheCursorAndIsAskedBackBoundedly) {
    Start();
    m_app.SetInputDevice(CGameInput::kInputJoystick);
    m_input->joystickReadable = false;
    m_input->acquireResult = platform::AcquireResult::InputLost;
    EXPECT_EQ(Pass(), (std::vector<std::string>{"Cursor(0.5, 0.5, 0, 0x0)", "Frame"}));
    // A lost device is worth asking for again, but the pass must end even if it never comes back.
    // The range checks for a retry with a limit without fixing the exact number.
    EXPECT_GE(m_input->joystickAcquires, 2);
    EXPECT_LE(m_input->joystickAcquires, 8);
    m_input->joystickPresent = false;
    m_input->acquireResult = platform::AcquireResult::Failed;
    m_input->joystickAcquires = 0;
    EXPECT_EQ(Pass(), (std::vector<std::string>{"Cursor(0.5, 0.5, 0, 0x0)", "Frame"}));
    // A plain failure is not retried: one attempt, then the pass goes on with a centred cursor.
    EXPECT_EQ(m_input->joystickAcquires, 1);
}

TEST_F(GameAppTest, PausedNodesHoldTheTopObjectsFrame) {
    Start();
    CGfxEngine::Get()->GetScene()->SetSkipNodes(true);
    // The cursor still reaches the top object while nodes are skipped; just its frame call is held
    // back.
    EXPECT_EQ(Pass(), std::vector<std::string>{"Cursor(0.5, 0.5, 0, 0x0)"});
    CGfxEngine::Get()->GetScene()->SetSkipNodes(false);
    EXPECT_EQ(Pass(), (std::vector<std::string>{"Cursor(0.5, 0.5, 0, 0x0)", "Frame"}));
}

TEST_F(GameAppTest, NoReadyDisplayMeansNoCalls) {
    Start();
    CGfxEngine::Get()->GetDisplay()->Close();
    m_input->mice.push_back(Mouse(10, 10, 1, {0}));
    // Cleared after Close, so that whatever closing records does not count against the pass.
    m_backEnd.Calls().clear();
    EXPECT_TRUE(Pass().empty());
    EXPECT_EQ(m_input->mice.size(), 1u) << "the mouse is not even read";
    EXPECT_TRUE(m_backEnd.Calls().empty());
}

TEST_F(GameAppTest, StartUpOpensTheDisplayFullScreenAt800x600) {
    Start();
    auto* device = static_cast<platform::RecordingDevice*>(CGfxDisplay::GetDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->GetParameters().windowed);
    EXPECT_EQ(device->GetParameters().backBufferWidth, 800u);
    EXPECT_EQ(device->GetParameters().backBufferHeight, 600u);
    EXPECT_EQ(m_input->mouseAcquires, 1);
    EXPECT_FALSE(m_app.IsDeveloperMode());
    Pass();
    // Start emptied the list, so it holds this one pass: a clear to opaque black somewhere in it
    // and Present as its last call.
    const auto& calls = m_backEnd.Calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Clear(3, 0xFF000000, 1, 0)"), calls.end());
    EXPECT_EQ(calls.back(), "Present()");
}

TEST_F(GameAppTest, KeysReachTheTopObjectBeforeF7AndF8Act) {
    Start();
    CGameDlg& window = *m_app.GetMainWindow();
    m_calls.clear();
    window.OnKeyDown({platform::kVkF8, 0});
    EXPECT_EQ(m_calls, std::vector<std::string>{"KeyDown(0x77, 0)"});
    auto* device = static_cast<platform::RecordingDevice*>(CGfxDisplay::GetDevice());
    EXPECT_TRUE(device->GetParameters().windowed);
    window.OnKeyDown({platform::kVkF8, 0});
    // The device is fetched again after the switch, because a pointer taken before a mode change
    // may no longer be the current device.
    device = static_cast<platform::RecordingDevice*>(CGfxDisplay::GetDevice());
    EXPECT_FALSE(device->GetParameters().windowed);
    m_calls.clear();
    m_backEnd.Calls().clear();
    window.OnKeyDown({platform::kVkF7, 0});
    EXPECT_EQ(m_calls, std::vector<std::string>{"KeyDown(0x76, 0)"});
    // The exact comparison also shows that the screenshot key causes no other device call, such as
    // a mode change or a drawn frame.
    EXPECT_EQ(m_backEnd.Calls(), std::vector<std::string>{"GetFrontBuffer()"});
}

TEST_F(GameAppTest, EnterEscapeAndKeyUps) {
    Start();
    CGameDlg& window = *m_app.GetMainWindow();
    m_calls.clear();
    window.OnKeyDown({platform::kVkReturn, 13});
    window.OnKeyDown({platform::kVkEscape, 27});
    window.OnKeyDown({'A', 'a'});
    window.OnKeyUp({'A', 'a'});
    // Enter keeps its character 13, while Escape arrives with character 0 although the window was
    // given 27. Letters pass both values through on press and release.
    const std::vector<std::string> expected = {"KeyDown(0xD, 13)", "KeyDown(0x1B, 0)",
                                               "KeyDown(0x41, 97)", "KeyUp(0x41, 97)"};
    EXPECT_EQ(m_calls, expected);
}

TEST_F(GameAppTest, LosingTheKeyboardClosesOnlyAFullScreenDisplay) {
    Start();
    CGameDlg& window = *m_app.GetMainWindow();
    CGfxDisplay& display = *CGfxEngine::Get()->GetDisplay();
    window.OnActivate(false);
    EXPECT_FALSE(display.IsReady());
    EXPECT_TRUE(Pass().empty());
    window.OnActivate(true);
    EXPECT_TRUE(display.IsReady());
    // One acquisition came from start-up and the second from regaining the keyboard.
    EXPECT_EQ(m_input->mouseAcquires, 2);
    display.Close();
    // Reopens the display in a window, where losing the keyboard has to leave it ready.
    ASSERT_TRUE(display.SetMode(1));
    window.OnActivate(false);
    EXPECT_TRUE(display.IsReady());
}

TEST_F(GameAppTest, KeysDuringStartUpGoNowhere) {
    // This window is built on an app that was never started, so there is neither an engine nor a
    // top object when the keys arrive.
    CGameDlg window(m_app);
    ASSERT_EQ(CGfxEngine::Get(), nullptr);
    window.OnKeyDown({'A', 'a'});
    window.OnKeyDown({platform::kVkF8, 0});
    window.OnKeyDown({platform::kVkF7, 0});
    window.OnCancel();
    window.OnKeyUp({'A', 'a'});
    // The mode switch and the screenshot keys find no display to act on.
    EXPECT_TRUE(m_backEnd.Calls().empty());
    EXPECT_TRUE(CapturedMessages::Texts().empty());
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(GameAppTest, StartUpFailuresReleaseWhatWasMade) {
    struct Case {
        const char* name;
        bool noMouse;
        uint64_t physical;
        uint64_t addressSpace;
        bool failDevice;
        const char* message;
        bool engineMade;
    };
    // The message is in a single-byte encoding, with \xFC for the u umlaut. The escape ends there
    // because the following l is not a hex digit.
    const char* requirements =
        "Ihr Computer erf\xFCllt leider nicht die Mindestvoraussetzungen zum Start des Programms";
    const uint64_t enough = CGameApp::kMinimumMemory;
    // One byte below the minimum fails, while exactly the minimum passes: the last case gets as
    // far as making the engine. The first three stop before that, so no engine may exist after
    // them.
    const Case cases[] = {
        {"no mouse", true, enough, enough, false, "Mouse?", false},
        {"little memory", false, enough - 1, enough, false, requirements, false},
        {"little address space", false, enough, enough - 1, false, requirements, false},
        {"no device", false, enough, enough, true, requirements, true},
    };
    for (const Case& c : cases) {
        m_noMouse = c.noMouse;
        m_physical = c.physical;
        m_addressSpace = c.addressSpace;
        // Both kinds of device have to fail, or start-up could succeed with the other one.
        m_backEnd.Config().failMixedDevice = c.failDevice;
        m_backEnd.Config().failSoftwareDevice = c.failDevice;
        CapturedMessages::Clear();
        EXPECT_FALSE(m_app.InitInstance()) << c.name;
        EXPECT_EQ(CapturedMessages::Texts(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(CGfxEngine::Get() != nullptr, c.engineMade) << c.name;
        // A failed InitInstance leaves clean-up to ExitInstance. The checks below then expect no
        // engine, window, input, graphics system or device, which also gives the next case a fresh
        // start on the same app.
        m_app.ExitInstance();
        EXPECT_EQ(CGfxEngine::Get(), nullptr) << c.name;
        EXPECT_EQ(m_app.GetMainWindow(), nullptr) << c.name;
        EXPECT_EQ(m_app.GetInput(), nullptr) << c.name;
        EXPECT_EQ(m_backEnd.Log().systemsAlive, 0) << c.name;
        EXPECT_EQ(m_backEnd.Log().devicesAlive, 0) << c.name;

        // The whole run ends there too, and says so in its exit status.
        CapturedMessages::Clear();
        // No ExitInstance follows here, so the checks after it show that Run releases everything
        // itself when start-up fails.
        EXPECT_EQ(m_app.Run(), CGameApp::kStartUpFailed) << c.name;
        EXPECT_EQ(CapturedMessages::Texts(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(CGfxEngine::Get(), nullptr) << c.name;
        EXPECT_EQ(m_backEnd.Log().devicesAlive, 0) << c.name;
    }
}

}  // namespace

namespace {

// The bracket is part of the match and the search is fixed to position 0, so "Clear" counts
// "Clear(3, ...)" but not a call whose longer name merely begins with it.
size_t Count(const std::vector<std::string>& calls, const std::string& kind) {
    return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.rfind(kind + "(", 0) == 0;
    }));
}

}  // namespace

TEST_F(GameAppTest, AnEnvironmentThatMakesTheEditorSetsTheDeveloperFlag) {
    std::vector<std::string> editorCalls;
    // A second app next to the unused m_app. Its environment is the fixture's plus an editor, put
    // together by a lambda that is called on the spot. editorCalls is declared first because the
    // spy refers to it for as long as the app lives.
    CGameApp app([&] {
        CGameApp::Environment environment = MakeEnvironment();
        environment.createEditor = [&] { return std::make_unique<SpyScreen>(editorCalls); };
        return environment;
    }());
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(app.IsDeveloperMode());
    ASSERT_NE(dynamic_cast<SpyScreen*>(app.GetTopObject()), nullptr);
    m_backEnd.Calls().clear();
    app.OnIdle(0);
    EXPECT_EQ(editorCalls, (std::vector<std::string>{"Cursor(0.5, 0.5, 0, 0x0)", "Frame"}));
    EXPECT_EQ(Count(m_backEnd.Calls(), "Present"), 1u);
    // TearDown shuts down just m_app, so this one has to be ended here.
    app.ExitInstance();
}

TEST_F(GameAppTest, APlayingComicDrawsInPlaceOfTheEngineFrame) {
    FakeClock clock(0);
    ASSERT_TRUE(m_app.InitInstance());
    auto* game = dynamic_cast<CMainStage*>(m_app.GetTopObject());
    ASSERT_NE(game, nullptr);
    m_backEnd.Calls().clear();
    m_app.OnIdle(0);
    EXPECT_EQ(Count(m_backEnd.Calls(), "Clear"), 1u);
    EXPECT_EQ(Count(m_backEnd.Calls(), "Present"), 1u);

    // The second state lies at 100000, while the three passes move the clock on by 60 in all, so
    // the comic is still playing at each check.
    CacheScript("comicOutro",
                "frame { state 0 0.5 0.5 1 1 1 1 1 1 state 100000 0.5 0.5 1 1 1 "
                "1 1 1 }\n");
    game->StartComic("comicOutro");
    for (int pass = 0; pass < 3; ++pass) {
        m_backEnd.Calls().clear();
        clock.Advance(20);
        m_app.OnIdle(0);
        // If the engine's frame were drawn as well, there would be two clears and two presents.
        // The clear colour tells the two apart: the comic's has zero alpha, the ordinary frame's
        // is 0xFF000000.
        EXPECT_EQ(Count(m_backEnd.Calls(), "Clear"), 1u) << pass;
        EXPECT_EQ(Count(m_backEnd.Calls(), "Present"), 1u) << pass;
        EXPECT_NE(std::find(m_backEnd.Calls().begin(), m_backEnd.Calls().end(),
                            "Clear(3, 0x00000000, 1, 0)"),
                  m_backEnd.Calls().end())
            << "the comic's black clear";
    }
    // The cache outlives the test, so the script placed in it is removed again.
    FreeCachedScripts();
}

// With a controller the control options offer it; choosing it makes the next pass poll the
// controller, whose buttons then reach a key capture like keys.
TEST_F(GameAppTest, ControlOptionsSwitchToTheControllerAndBindItsButtons) {
    // Start is not used because its spy would replace the main stage whose screens this test
    // needs.
    ASSERT_TRUE(m_app.InitInstance());
    auto* game = dynamic_cast<CMainStage*>(m_app.GetTopObject());
    ASSERT_NE(game, nullptr);
    game->ShowScreen(CMainStage::kScreenControls);
    auto* controls = dynamic_cast<CMenuControls*>(game->GetScreen());
    ASSERT_NE(controls, nullptr);
    ASSERT_NE(controls->GetDeviceList(), nullptr);
    // Entry 0 is the mouse and entry 1 the controller; the list has both because the fake input
    // reports a joystick.
    EXPECT_EQ(controls->GetDeviceList()->GetCount(), 2);
    EXPECT_EQ(controls->GetDeviceList()->GetCurrent(), 0);
    controls->SetFocus(3);
    game->OnKeyDown(CGuiWidget::kKeyRight, 0);
    EXPECT_EQ(m_app.GetInputDevice(), CGameInput::kInputJoystick);

    game->ShowScreen(CMainStage::kScreenSpells);
    auto* spells = dynamic_cast<CMenuSpells*>(game->GetScreen());
    ASSERT_NE(spells, nullptr);
    // Enter on this widget starts the capture, and the next key code to arrive becomes the fire
    // key. The button goes the whole way through an idle pass, where button 2 gives 0x8FFFFFF.
    spells->SetFocus(2);
    game->OnKeyDown(CGuiWidget::kKeyEnter, 0);
    ASSERT_TRUE(spells->IsCapturing());
    platform::JoystickState pressed;
    pressed.buttons[2] = 0x80;
    m_input->joysticks.push_back(pressed);
    m_app.OnIdle(0);
    EXPECT_EQ(game->GetSettings().m_keyFire, JoystickButtonCode(2));
    EXPECT_FALSE(spells->IsCapturing());

    // The controls opened again show the controller chosen; Left goes back to the mouse.
    game->ShowScreen(CMainStage::kScreenControls);
    // Looked up again because the earlier pointer belongs to the screen shown before.
    controls = dynamic_cast<CMenuControls*>(game->GetScreen());
    EXPECT_EQ(controls->GetDeviceList()->GetCurrent(), 1);
    controls->SetFocus(3);
    game->OnKeyDown(CGuiWidget::kKeyLeft, 0);
    EXPECT_EQ(m_app.GetInputDevice(), CGameInput::kInputMouse);

    // Presence is looked at when the screen is opened: without a controller there is no choice to
    // offer, and callers must expect a null device list.
    m_input->joystickPresent = false;
    game->ShowScreen(CMainStage::kScreenControls);
    EXPECT_EQ(dynamic_cast<CMenuControls*>(game->GetScreen())->GetDeviceList(), nullptr);
}
