#pragma once

#include <SDL.h>

#include <optional>

#include "platform/sdl/keyboard.h"

namespace platform {

// The virtual-key code of a key, 0 for keys a Windows dialog never sees. Letters and digits
// follow the keyboard layout; the other keys their place on the keyboard; the keypad follows
// NumLock.
uint32_t VirtualKeyOf(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers);

// A key event as the game receives it, with the text the same key press typed (null when none).
// Nothing for keys that never reach a dialog: Alt, F10 and anything pressed with Alt.
std::optional<KeyStroke> TranslateKey(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers,
                                      const char* text);

}  // namespace platform
