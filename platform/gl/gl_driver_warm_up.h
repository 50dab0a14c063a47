#pragma once

namespace platform {

// Loading the GL driver is the largest part of opening the first GL window, and connecting to the
// window system does not need it. A program about to open its first GL window starts the warm-up
// first: a thread of its own loads the driver through an EGL display that needs no window system,
// while the program's own thread connects to its window system. Window::Create waits for the
// warm-up before it loads the GL library, which then finds the driver loaded, so the two never
// start the driver at the same time. A machine without such a display loses nothing: the window
// loads the driver itself.
void StartGlDriverWarmUp();

// Returns once a warm-up that was started has finished; at once when none is running.
void WaitForGlDriverWarmUp();

}  // namespace platform
