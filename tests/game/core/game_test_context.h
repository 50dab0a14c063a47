#pragma once

#include "game/core/game_context.h"
#include "gfx/engine/engine.h"

// The application's input as the game's classes see it in tests: no controller, the mouse, and
// a count of reset requests.
class TestGameInput : public CGameInput {
public:
    bool HasJoystick() const override { return joystick; }
    uint8_t GetInputDevice() const override { return device; }
    void SetInputDevice(uint8_t value) override { device = value; }
    void RequestInputReset() override { ++resets; }

    bool joystick = false;
    uint8_t device = kInputMouse;
    int resets = 0;
};

// The context of a game class made in a test: the engine the test started, which must exist.
inline CGameContext TestGameContext() {
    static TestGameInput input;
    return CGameContext{*CGfxEngine::Get(), input, false};
}
