#pragma once

#include <cstdint>

class CGfxEngine;

// The side of the application's input that the game steers: the device the cursor follows and
// the request to forget held buttons.
class CGameInput {
public:
    static constexpr uint8_t kInputMouse = 0;
    static constexpr uint8_t kInputJoystick = 1;

    virtual ~CGameInput() = default;

    // Whether start-up found a game controller to choose.
    virtual bool HasJoystick() const = 0;
    virtual uint8_t GetInputDevice() const = 0;
    virtual void SetInputDevice(uint8_t device) = 0;
    // Asks the next pass to forget held buttons and centre the cursor.
    virtual void RequestInputReset() = 0;
};

// What the application hands every room of the game: the engine, its input, and whether this is
// a developer build. The application makes it after the engine and keeps it until the top object
// is gone, so the references are never null while the game runs.
struct CGameContext {
    CGfxEngine& engine;
    CGameInput& input;
    // Set only in a developer build, whose environment makes the editor.
    bool developer = false;
};
