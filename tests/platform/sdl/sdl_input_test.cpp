#include "platform/sdl/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/sdl/input_source.h"
#include "platform/sdl/message_loop.h"
#include "platform/sdl/window.h"

namespace {

class NoEvents : public platform::WindowEvents {
public:
    void OnKeyDown(const platform::KeyStroke&) override {}
    void OnKeyUp(const platform::KeyStroke&) override {}
    void OnActivate(bool) override {}
    void OnClose() override {}
};

void PushButton(uint32_t window, Uint32 type, Uint8 button) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = window;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

// Runs the message loop over the pending events and reads the mouse in its idle pass.
platform::MouseState PollAfterEvents(platform::Window& window, platform::InputSource& input) {
    NoEvents events;
    platform::MouseState state;
    platform::RunMessageLoop(window, events, [&] {
        input.ReadMouse(state);
        platform::PostQuitMessage(0);
        return true;
    });
    return state;
}

// A click whose press and release both arrive between two polls reads up at the poll; the press
// still counts, once per press, by the game's button order.
TEST(SdlInputTest, PressesBetweenTwoPollsAreCounted) {
    auto window = platform::Window::Create("input", 64, 64);
    ASSERT_NE(window, nullptr);
    auto input = platform::CreateInputSource(*window);
    ASSERT_NE(input, nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const uint32_t id = window->GetId();
    for (int click = 0; click < 2; ++click) {
        PushButton(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
        PushButton(id, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    }
    PushButton(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    PushButton(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2);
    platform::MouseState state = PollAfterEvents(*window, *input);
    EXPECT_EQ(state.buttons[0], 0);
    EXPECT_EQ(state.presses[0], 2);
    EXPECT_EQ(state.presses[1], 1);
    EXPECT_EQ(state.presses[2], 0);
    EXPECT_EQ(state.presses[4], 1);

    // A poll takes the counts: the next one starts from none.
    state = PollAfterEvents(*window, *input);
    EXPECT_EQ(state.presses, (std::array<uint8_t, 8>{}));
}

}  // namespace
