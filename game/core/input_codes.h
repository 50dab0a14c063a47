#pragma once

#include <cstdint>

// The one code space of all input: keys are the window system's virtual-key codes, and the mouse
// buttons, the wheel and the controller buttons have codes above every key.
constexpr uint32_t kCodeMouseLeft = 0x1FFFFFF;
constexpr uint32_t kCodeMouseRight = 0x2FFFFFF;
constexpr uint32_t kCodeMouseMiddle = 0x3FFFFFF;
constexpr uint32_t kCodeWheelUp = 0x4FFFFFF;
constexpr uint32_t kCodeWheelDown = 0x5FFFFFF;
constexpr uint32_t kCodeJoystickButton0 = 0x6FFFFFF;

// The code of controller button i (0..127); computed in 32 bits, button 127 is 0x85FFFFFF.
constexpr uint32_t JoystickButtonCode(uint32_t button) {
    return kCodeJoystickButton0 + button * 0x1000000u;
}
