/*
 * Runs the SDL message loop over two key presses and checks the order in which hooks, window
 * events and idle passes come. The hooks, the event sink and the idle function write to one shared
 * log, so a single comparison proves their order.
 */
#include "platform/sdl/loop_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/message_loop.h"
#include "platform/sdl/window.h"

namespace {

class RecordingEvents : public platform::WindowEvents {
public:
    void OnKeyDown(const platform::KeyStroke& key) override {
        log.push_back("down " + std::to_string(key.virtualKey));
    }
    void OnKeyUp(const platform::KeyStroke& key) override {
        log.push_back("up " + std::to_string(key.virtualKey));
    }
    void OnActivate(bool) override {}
    void OnClose() override {}
    std::vector<std::string> log;
};

void PushKey(uint32_t window, Uint32 type, SDL_Keycode key, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = type;
    // Names the window the key belongs to, as a real key event would.
    event.key.windowID = window;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

// The developer dialogs' hooks: the filter sees every event first and keeps the ones it takes from
// the window; the pass hook runs after the events, before each idle pass.
TEST(LoopHooksTest, TheFilterTakesEventsAndThePassHookRunsBeforeTheIdlePass) {
    auto window = platform::Window::Create("hooks", 64, 64);
    ASSERT_NE(window, nullptr);
    // Drops events left from creating the window, so the queue holds just the keys pushed below.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    RecordingEvents events;
    std::vector<SDL_Keycode> filtered;
    platform::SetLoopHooks({[&](const SDL_Event& event) {
                                if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) {
                                    // False lets the event go on to the window; true, given for
                                    // the A key alone, keeps it back.
                                    return false;
                                }
                                filtered.push_back(event.key.keysym.sym);
                                return event.key.keysym.sym == SDLK_a;
                            },
                            [&] { events.log.push_back("pass"); }});
    PushKey(window->GetId(), SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    PushKey(window->GetId(), SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B);
    int passes = 0;
    platform::RunMessageLoop(*window, events, [&] {
        events.log.push_back("idle");
        // The second idle pass asks the loop to end, which gives two rounds in the log.
        if (++passes == 2) {
            platform::PostQuitMessage(0);
        }
        return true;
    });
    // The hooks refer to locals of this test, so they are taken out before those go away.
    platform::SetLoopHooks({});
    EXPECT_EQ(filtered, (std::vector<SDL_Keycode>{SDLK_a, SDLK_b}));
    // B arrives as virtual key 66, its capital letter's code. A was filtered, so there is no "down
    // 65".
    EXPECT_EQ(events.log, (std::vector<std::string>{"down 66", "pass", "idle", "pass", "idle"}));
}

}  // namespace
