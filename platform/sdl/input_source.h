#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace platform {

class Window;

// One poll of the mouse: movement since the last poll, the wheel, and eight buttons in the
// order left, right, middle, then the extra buttons (0x80 while pressed). Presses counts, in the
// same order, how often each button went down since the last poll: a click shorter than the time
// between two polls shows only there, its button reading up again.
struct MouseState {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    std::array<uint8_t, 8> buttons{};
    std::array<uint8_t, 8> presses{};
};

// The first game controller: axes from -1000 to 1000, up to 128 buttons (0x80 while pressed).
struct JoystickState {
    int32_t x = 0;
    int32_t y = 0;
    std::array<uint8_t, 128> buttons{};
};

enum class AcquireResult { Ok, InputLost, Failed };

// The mouse and the optional game controller, read directly once per pass.
class InputSource {
public:
    virtual ~InputSource() = default;

    // False when the mouse cannot be read; the state is then left zero.
    virtual bool ReadMouse(MouseState& state) = 0;
    virtual void AcquireMouse() = 0;
    virtual bool HasJoystick() const = 0;
    // False when the controller cannot be read (unplugged, not acquired).
    virtual bool PollJoystick() = 0;
    virtual AcquireResult AcquireJoystick() = 0;
    virtual bool ReadJoystick(JoystickState& state) = 0;
};

// The mouse and controller of the window system; null when there is no mouse to be had.
std::unique_ptr<InputSource> CreateInputSource(Window& window);

}  // namespace platform
