/*
 * Checks how platform::TranslateKey turns an SDL scancode, keycode, modifier state and optional
 * text into a virtual key and a character, or into no stroke at all. A table of hand-picked cases
 * drives the first test. The second computes its expected codes for the letters and the first
 * function keys, where the values run in sequence. Neither needs a window or an SDL event, since
 * the function takes plain values.
 */
#include "platform/sdl/sdl_keyboard.h"

#include <gtest/gtest.h>

namespace {

// One call to TranslateKey and the result it must give. Rows that expect no stroke carry 0 in the
// last two fields, which the test then does not compare.
struct KeyCase {
    const char* name;
    // The position of the key, while keycode is what the layout makes of it. The German row pairs
    // SDL_SCANCODE_Y with SDLK_z and expects 0x5A, so a letter's code must follow the keycode.
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    // The keypad point has the same scancode and keycode in both its rows: with KMOD_NUM and a
    // text it must give 0x6E, with neither 0x2E.
    Uint16 modifiers;
    // UTF-8, or null when the press brings no text. The bytes C3 A4 stand for U+00E4 and give
    // character 0xE4, while the euro sign's three bytes give 0x80, its place in Windows-1252.
    const char* text;
    // False where TranslateKey must return an empty optional: either Alt key alone, F10, a key
    // held with Alt, or a key it has no code for.
    bool delivered;
    // Left and right are not told apart: both Shift keys expect 0x10 and both Ctrl keys 0x11.
    uint32_t virtualKey;
    // 0 when the stroke has no character, even though the key itself is delivered. Ctrl with a
    // letter gives the letter's place in the alphabet without any text: Ctrl+Z expects 0x1A, which
    // is 26.
    uint32_t character;
};

// The virtual-key codes are part of the stored settings: this table pins them.
const KeyCase kKeyCases[] = {
    {"a", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a", true, 0x41, 'a'},
    {"Shift+a", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A", true, 0x41, 'A'},
    {"z on a German layout", SDL_SCANCODE_Y, SDLK_z, KMOD_NONE, "z", true, 0x5A, 'z'},
    {"1", SDL_SCANCODE_1, SDLK_1, KMOD_NONE, "1", true, 0x31, '1'},
    {"Shift+1", SDL_SCANCODE_1, SDLK_1, KMOD_RSHIFT, "!", true, 0x31, '!'},
    {"0", SDL_SCANCODE_0, SDLK_0, KMOD_NONE, "0", true, 0x30, '0'},
    {"keypad 1 with NumLock", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, "1", true, 0x61, '1'},
    {"keypad 1 without NumLock", SDL_SCANCODE_KP_1, SDLK_END, KMOD_NONE, nullptr, true, 0x23, 0},
    {"keypad 5 without NumLock", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, nullptr, true, 0x0C, 0},
    {"keypad point with NumLock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, ".", true, 0x6E,
     '.'},
    {"keypad point without NumLock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, nullptr,
     true, 0x2E, 0},
    {"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NUM, "+", true, 0x6B, '+'},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, nullptr, true, 13, 13},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, nullptr, true, 0x70, 0},
    {"F7", SDL_SCANCODE_F7, SDLK_F7, KMOD_NONE, nullptr, true, 0x76, 0},
    {"F8", SDL_SCANCODE_F8, SDLK_F8, KMOD_NONE, nullptr, true, 0x77, 0},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, nullptr, true, 0x7B, 0},
    {"F13", SDL_SCANCODE_F13, SDLK_F13, KMOD_NONE, nullptr, true, 0x7C, 0},
    {"F24", SDL_SCANCODE_F24, SDLK_F24, KMOD_NONE, nullptr, true, 0x87, 0},
    {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, nullptr, true, 0x10, 0},
    {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT, nullptr, true, 0x10, 0},
    {"left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, nullptr, true, 0x11, 0},
    {"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, nullptr, true, 0x11, 0},
    {"Alt", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, nullptr, false, 0, 0},
    {"AltGr key", SDL_SCANCODE_RALT, SDLK_RALT, KMOD_NONE, nullptr, false, 0, 0},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, nullptr, false, 0, 0},
    {"Alt+a", SDL_SCANCODE_A, SDLK_a, KMOD_LALT, nullptr, false, 0, 0},
    {"Alt+F4", SDL_SCANCODE_F4, SDLK_F4, KMOD_RALT, nullptr, false, 0, 0},
    {"ä", SDL_SCANCODE_APOSTROPHE, 0xE4, KMOD_NONE, "\xC3\xA4", true, 0xDE, 0xE4},
    {"euro sign", SDL_SCANCODE_E, SDLK_e, KMOD_MODE, "\xE2\x82\xAC", true, 0x45, 0x80},
    {"text beyond the code page", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "\xE4\xB8\x80", true, 0x41, 0},
    {"Ctrl+A", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, nullptr, true, 0x41, 0x01},
    {"Ctrl+Z", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, nullptr, true, 0x5A, 0x1A},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr, true, 13, 13},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr, true, 27, 27},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, nullptr, true, 8, 8},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, nullptr, true, 9, 9},
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " ", true, 0x20, ' '},
    {"arrow up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, nullptr, true, 0x26, 0},
    {"arrow left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, nullptr, true, 0x25, 0},
    {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, nullptr, true, 0x22, 0},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, nullptr, true, 0x2E, 0},
    {"minus", SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, "-", true, 0xBD, '-'},
    {"grave", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, KMOD_NONE, "`", true, 0xC0, '`'},
    {"ISO key", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, KMOD_NONE, "<", true, 0xE2, '<'},
    {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, nullptr, true, 0x13, 0},
    {"unknown key", SDL_SCANCODE_MUTE, SDLK_MUTE, KMOD_NONE, nullptr, false, 0, 0},
};

TEST(KeyboardTest, KeyEventsBecomeVirtualKeysAndCharacters) {
    for (const KeyCase& c : kKeyCases) {
        const auto stroke = platform::TranslateKey(c.scancode, c.keycode, c.modifiers, c.text);
        // Fatal, because the lines below read the optional; the row's name tells which case ended
        // the run.
        ASSERT_EQ(stroke.has_value(), c.delivered) << c.name;
        if (!stroke) {
            continue;
        }
        EXPECT_EQ(stroke->virtualKey, c.virtualKey) << c.name;
        EXPECT_EQ(stroke->character, c.character) << c.name;
    }
}

TEST(KeyboardTest, EveryLetterAndFunctionKeyHasItsCode) {
    for (int i = 0; i < 26; ++i) {
        // SDL numbers the letter scancodes in alphabetical order and its letter keycodes are
        // lower-case ASCII, so one offset serves both. With i = 25 the call gets SDL_SCANCODE_Z
        // and SDLK_z and must give 'Z', 0x5A. The text is null, so the code cannot depend on it.
        const auto stroke = platform::TranslateKey(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i),
                                                   SDLK_a + i, KMOD_NONE, nullptr);
        ASSERT_TRUE(stroke.has_value());
        EXPECT_EQ(stroke->virtualKey, static_cast<uint32_t>('A' + i));
    }
    // Stops at F12 because SDL's scancodes for F13 and up do not follow directly on F12; the table
    // covers F13 and F24 instead.
    for (int i = 0; i < 12; ++i) {
        // Index 9 is F10, which the table expects not to be delivered.
        if (i == 9) {
            continue;
        }
        const auto stroke = platform::TranslateKey(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i),
                                                   SDLK_F1 + i, KMOD_NONE, nullptr);
        ASSERT_TRUE(stroke.has_value()) << i;
        // For i = 11 this is 0x7B, the same code the table pins for F12.
        EXPECT_EQ(stroke->virtualKey, 0x70u + i);
    }
}

}  // namespace
