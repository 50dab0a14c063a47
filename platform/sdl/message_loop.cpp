/*
 * Runs the application's loop over SDL's queue and turns SDL events into WindowEvents calls. Each
 * event goes first to the hook filter and then, unless taken, to the window's handler or to the
 * mouse counters the input source reads later. Quitting is a shared flag: PostQuitMessage sets it
 * from inside a handler, and RunMessageLoop notices it between events.
 */
#include "platform/sdl/message_loop.h"

#include <SDL.h>

#include <optional>
#include <utility>

#include "platform/sdl/loop_hooks.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/window.h"

namespace platform {
namespace {

// Optional, so that exit code 0 still counts as a posted quit.
std::optional<int> g_quit;
LoopHooks g_hooks;

// The text a key press typed arrives as the event right after it.
const char* TakeTypedText(SDL_Event& text) {
    // Peeks at the head of the queue whatever its type. Asking for text input alone could skip
    // over other events and give this key the text of a later one.
    if (SDL_PeepEvents(&text, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 ||
        text.type != SDL_TEXTINPUT) {
        return nullptr;
    }
    SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    // Points into the caller's event, which must outlive the use of the text.
    return text.text.text;
}

void HandleKey(const SDL_KeyboardEvent& key, WindowEvents& events) {
    SDL_Event text{};
    const char* typed = key.type == SDL_KEYDOWN ? TakeTypedText(text) : nullptr;
    const auto stroke = TranslateKey(key.keysym.scancode, key.keysym.sym, key.keysym.mod, typed);
    if (!stroke) {
        return;
    }
    if (key.type == SDL_KEYDOWN) {
        events.OnKeyDown(*stroke);
    } else {
        events.OnKeyUp(*stroke);
    }
}

void HandleWindowEvent(const SDL_WindowEvent& event, WindowEvents& events) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            events.OnActivate(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            events.OnActivate(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            events.OnClose();
            break;
        default:
            break;
    }
}

void Dispatch(SDL_Event& event, uint32_t windowId, WindowEvents& events) {
    if (g_hooks.filter && g_hooks.filter(event)) {
        return;
    }
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Window id 0 means SDL had no focused window for the key; it is accepted too.
            if (event.key.windowID == windowId || event.key.windowID == 0) {
                HandleKey(event.key, events);
            }
            break;
        case SDL_MOUSEWHEEL: {
            const int32_t steps = event.wheel.y;
            // A flipped wheel reports the opposite sign, so -1 becomes 1.
            AddMouseWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            AddMouseButtonPress(event.button.button);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID == windowId) {
                HandleWindowEvent(event.window, events);
            }
            break;
        case SDL_QUIT:
            // Only a request to close: the loop goes on unless a quit is posted.
            events.OnClose();
            break;
        default:
            break;
    }
}

}  // namespace

int RunMessageLoop(Window& window, WindowEvents& events, const std::function<bool()>& onIdle) {
    // Drops a quit left from an earlier run, which would end this one at once.
    g_quit.reset();
    const uint32_t windowId = window.GetId();
    SDL_Event event;
    while (true) {
        // The flag is tested before polling, so events behind the one that quit stay in the queue.
        while (!g_quit && SDL_PollEvent(&event)) {
            Dispatch(event, windowId, events);
        }
        if (g_quit) {
            return *g_quit;
        }
        if (g_hooks.afterEvents) {
            g_hooks.afterEvents();
        }
        // The event that ends the wait is already off the queue, so it is dispatched here; the
        // next turn drains the rest before idling again.
        if (!onIdle() && SDL_WaitEvent(&event)) {
            Dispatch(event, windowId, events);
        }
    }
}

void SetLoopHooks(LoopHooks hooks) {
    g_hooks = std::move(hooks);
}

void PostQuitMessage(int exitCode) {
    // The first code wins: posting 1 and then 0 returns 1.
    if (!g_quit) {
        g_quit = exitCode;
    }
}

}  // namespace platform
