#include "platform/sdl/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "platform/sdl/input_source.h"
#include "platform/sdl/window.h"

namespace platform {
namespace {

int32_t g_wheel = 0;
// Button presses since the last poll, by SDL's button number.
std::array<uint8_t, 8> g_presses{};

constexpr int kMaxJoystickButtons = 128;
// Left, right, middle, then the two extra buttons, as the game numbers them.
constexpr int kButtonOrder[5] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE,
                                 SDL_BUTTON_X1, SDL_BUTTON_X2};

int32_t ScaleAxis(Sint16 value) {
    return std::clamp(static_cast<int32_t>(value) * 1000 / 32767, -1000, 1000);
}

class SdlInputSource : public InputSource {
public:
    SdlInputSource() {
        // Relative motion from the device's raw reports misses a pointer placed at absolute
        // positions (a remote desktop, a virtual machine, a warped pointer): the window system
        // reports nothing, or the position as a movement. Motion measured from the window's
        // centre, where the pointer is put back after each report, sees both kinds. A player
        // gets the raw reports with SDL_MOUSE_RELATIVE_MODE_WARP=0 in the environment.
        SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "1");
        OpenJoystick();
    }

    ~SdlInputSource() override {
        if (m_joystick) {
            SDL_JoystickClose(m_joystick);
        }
        SDL_SetRelativeMouseMode(SDL_FALSE);
    }

    bool ReadMouse(MouseState& state) override {
        int dx = 0;
        int dy = 0;
        const Uint32 mask = SDL_GetRelativeMouseState(&dx, &dy);
        state.x = dx;
        state.y = dy;
        state.z = g_wheel;
        g_wheel = 0;
        for (size_t i = 0; i < std::size(kButtonOrder); ++i) {
            state.buttons[i] = (mask & SDL_BUTTON(kButtonOrder[i])) ? 0x80 : 0;
            state.presses[i] = g_presses[kButtonOrder[i]];
        }
        g_presses.fill(0);
        return true;
    }

    void AcquireMouse() override { SDL_SetRelativeMouseMode(SDL_TRUE); }

    bool HasJoystick() const override { return m_joystick != nullptr; }

    bool PollJoystick() override {
        if (!m_joystick || !SDL_JoystickGetAttached(m_joystick)) {
            return false;
        }
        SDL_JoystickUpdate();
        return true;
    }

    AcquireResult AcquireJoystick() override {
        if (m_joystick && SDL_JoystickGetAttached(m_joystick)) {
            return AcquireResult::Ok;
        }
        if (m_joystick) {
            SDL_JoystickClose(m_joystick);
            m_joystick = nullptr;
        }
        OpenJoystick();
        return m_joystick ? AcquireResult::Ok : AcquireResult::Failed;
    }

    bool ReadJoystick(JoystickState& state) override {
        if (!m_joystick) {
            return false;
        }
        state.x = ScaleAxis(SDL_JoystickGetAxis(m_joystick, 0));
        state.y = ScaleAxis(SDL_JoystickGetAxis(m_joystick, 1));
        const int count = std::min(SDL_JoystickNumButtons(m_joystick), kMaxJoystickButtons);
        state.buttons.fill(0);
        for (int i = 0; i < count; ++i) {
            state.buttons[i] = SDL_JoystickGetButton(m_joystick, i) ? 0x80 : 0;
        }
        return true;
    }

private:
    void OpenJoystick() {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
            return;
        }
        for (int i = 0; i < SDL_NumJoysticks() && !m_joystick; ++i) {
            m_joystick = SDL_JoystickOpen(i);
        }
    }

    SDL_Joystick* m_joystick = nullptr;
};

}  // namespace

void AddMouseWheel(int32_t steps) {
    g_wheel += steps;
}

void AddMouseButtonPress(uint8_t sdlButton) {
    if (sdlButton < g_presses.size() && g_presses[sdlButton] < UINT8_MAX) {
        ++g_presses[sdlButton];
    }
}

std::unique_ptr<InputSource> CreateInputSource(Window&) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return nullptr;
    }
    return std::make_unique<SdlInputSource>();
}

}  // namespace platform
