#pragma once

#include <cstdint>
#include <functional>

#include "platform/sdl/keyboard.h"

namespace platform {

class Window;

// What the program's window receives between idle passes.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;

    // Key down (auto-repeated while held) and key up, as a dialog receives them.
    virtual void OnKeyDown(const KeyStroke& key) = 0;
    virtual void OnKeyUp(const KeyStroke& key) = 0;
    // The window gains or loses the keyboard: the application's activation.
    virtual void OnActivate(bool active) = 0;
    // The user asks the window to close.
    virtual void OnClose() = 0;
};

// The application's loop: every pending event of the window is handled, then one idle pass; the
// loop ends when the quit message is posted and returns its exit code. An idle pass that
// returns false waits for the next event instead of running again.
int RunMessageLoop(Window& window, WindowEvents& events, const std::function<bool()>& onIdle);

// Ends the loop after the events being handled.
void PostQuitMessage(int exitCode);

}  // namespace platform
