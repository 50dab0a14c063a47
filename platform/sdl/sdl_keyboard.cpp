/*
 * Turns SDL key events into Windows-style virtual-key codes and the character a key press typed.
 * TranslateKey is the way in for an event: it asks VirtualKeyOf for the code, drops the keys that
 * have none or that involve Alt or F10, then fills in the character from the typed text or,
 * failing that, from the code and modifiers. VirtualKeyOf tries its rules in a fixed order, layout
 * first and place on the keyboard later, and the first match wins. The tables are constant and no
 * state is kept between calls, so each key event is translated on its own.
 */
#include "platform/sdl/sdl_keyboard.h"

#include <string>

#include "platform/classlib/text_encoding.h"

namespace platform {
namespace {

// Pairs one physical key with its code. Several keys may share a code, as both Shift keys share
// 0x10, but a scancode should appear once, because the search stops at the first match.
struct KeyEntry {
    SDL_Scancode scancode;
    uint32_t virtualKey;
};

// Keys whose code does not depend on the layout's letters and digits.
constexpr KeyEntry kKeyTable[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08},    {SDL_SCANCODE_TAB, 0x09},
    {SDL_SCANCODE_CLEAR, 0x0C},        {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},     {SDL_SCANCODE_LSHIFT, 0x10},
    {SDL_SCANCODE_RSHIFT, 0x10},       {SDL_SCANCODE_LCTRL, 0x11},
    {SDL_SCANCODE_RCTRL, 0x11},        {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_CAPSLOCK, 0x14},     {SDL_SCANCODE_ESCAPE, 0x1B},
    {SDL_SCANCODE_SPACE, 0x20},        {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22},     {SDL_SCANCODE_END, 0x23},
    {SDL_SCANCODE_HOME, 0x24},         {SDL_SCANCODE_LEFT, 0x25},
    {SDL_SCANCODE_UP, 0x26},           {SDL_SCANCODE_RIGHT, 0x27},
    {SDL_SCANCODE_DOWN, 0x28},         {SDL_SCANCODE_PRINTSCREEN, 0x2C},
    {SDL_SCANCODE_INSERT, 0x2D},       {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_HELP, 0x2F},         {SDL_SCANCODE_LGUI, 0x5B},
    {SDL_SCANCODE_RGUI, 0x5C},         {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A},  {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_MINUS, 0x6D},     {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_SEMICOLON, 0xBA},    {SDL_SCANCODE_EQUALS, 0xBB},
    {SDL_SCANCODE_COMMA, 0xBC},        {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_PERIOD, 0xBE},       {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0},        {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_BACKSLASH, 0xDC},    {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_APOSTROPHE, 0xDE},   {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};

// A keypad key has two codes, and NumLock picks one: keypad 7 gives 0x67 with NumLock on and 0x24,
// the code of Home, with it off.
struct KeypadEntry {
    SDL_Scancode scancode;
    uint32_t withNumLock;
    uint32_t withoutNumLock;
};

constexpr KeypadEntry kKeypadTable[] = {
    {SDL_SCANCODE_KP_0, 0x60, 0x2D},      {SDL_SCANCODE_KP_1, 0x61, 0x23},
    {SDL_SCANCODE_KP_2, 0x62, 0x28},      {SDL_SCANCODE_KP_3, 0x63, 0x22},
    {SDL_SCANCODE_KP_4, 0x64, 0x25},      {SDL_SCANCODE_KP_5, 0x65, 0x0C},
    {SDL_SCANCODE_KP_6, 0x66, 0x27},      {SDL_SCANCODE_KP_7, 0x67, 0x24},
    {SDL_SCANCODE_KP_8, 0x68, 0x26},      {SDL_SCANCODE_KP_9, 0x69, 0x21},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x2E},
};

// Kept out of kKeyTable because TranslateKey also compares against it.
constexpr uint32_t kVkAlt = 0x12;
constexpr uint32_t kVkF1 = 0x70;
// Must stay equal to what FunctionKey gives for F10: 0x70 + 9 = 0x79.
constexpr uint32_t kVkF10 = 0x79;

// Returns 0 for a key that is not a function key, which lets VirtualKeyOf go on to its next rule.
uint32_t FunctionKey(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return kVkF1 + (scancode - SDL_SCANCODE_F1);
    }
    // SDL numbers F13 to F24 in a block apart from F1 to F12, so they need their own range. F13
    // gives 0x70 + 12 + 0 = 0x7C, right after F12 at 0x7B.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) {
        return kVkF1 + 12 + (scancode - SDL_SCANCODE_F13);
    }
    return 0;
}

// The character a key types without text from the window system.
uint32_t ControlCharacter(uint32_t virtualKey, Uint16 modifiers) {
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    // Ctrl with a letter gives the control codes 1 to 26: for Ctrl+C, 0x43 - 0x41 + 1 = 3.
    if (ctrl && virtualKey >= 'A' && virtualKey <= 'Z') {
        return virtualKey - 'A' + 1;
    }
    switch (virtualKey) {
        case 0x08:
            return 0x08;
        case 0x09:
            return ctrl ? 0 : 0x09;
        case 0x0D:
            return 0x0D;
        case 0x1B:
            return 0x1B;
        default:
            return 0;
    }
}

// Returns 0 unless the text comes down to exactly one code page byte; null, empty and longer texts
// count as no character.
uint32_t TextCharacter(const char* text) {
    if (!text || !*text) {
        return 0;
    }
    // A character outside the code page comes back as '?': it types nothing here.
    const std::string converted = Utf8ToCp1252(text);
    // A typed question mark converts to '?' as well, so the source text is compared to tell it
    // from a failed conversion.
    if (converted.size() != 1 || (converted[0] == '?' && std::string(text) != "?")) {
        return 0;
    }
    // Without the cast a byte above 0x7F could be sign-extended where char is signed: é is 0xE9
    // and must not become 0xFFFFFFE9.
    return static_cast<unsigned char>(converted[0]);
}

}  // namespace

uint32_t VirtualKeyOf(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers) {
    if (keycode >= 'a' && keycode <= 'z') {
        return static_cast<uint32_t>(keycode - 'a' + 'A');
    }
    if (keycode >= '0' && keycode <= '9') {
        return static_cast<uint32_t>(keycode);
    }
    // Some layouts type symbols on the unshifted number row, so the keycode test above misses them
    // and the place decides. SDL puts 0 after 9, hence its own case; the 3 key gives '1' + 2 =
    // '3'.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        return scancode == SDL_SCANCODE_0 ? '0' : '1' + (scancode - SDL_SCANCODE_1);
    }
    if (const uint32_t function = FunctionKey(scancode)) {
        return function;
    }
    for (const KeypadEntry& entry : kKeypadTable) {
        if (entry.scancode == scancode) {
            return (modifiers & KMOD_NUM) ? entry.withNumLock : entry.withoutNumLock;
        }
    }
    if (scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT) {
        return kVkAlt;
    }
    for (const KeyEntry& entry : kKeyTable) {
        if (entry.scancode == scancode) {
            return entry.virtualKey;
        }
    }
    // A letter key whose layout types no Latin letter keeps the code of its place.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return 'A' + (scancode - SDL_SCANCODE_A);
    }
    return 0;
}

std::optional<KeyStroke> TranslateKey(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers,
                                      const char* text) {
    const uint32_t virtualKey = VirtualKeyOf(scancode, keycode, modifiers);
    // The Alt modifier is tested as well as the Alt key, since a letter pressed with Alt held has
    // an ordinary code.
    if (virtualKey == 0 || virtualKey == kVkAlt || virtualKey == kVkF10 ||
        (modifiers & KMOD_ALT) != 0) {
        return std::nullopt;
    }
    KeyStroke stroke;
    stroke.virtualKey = virtualKey;
    stroke.character = TextCharacter(text);
    // Typed text takes precedence. Keys such as the arrows have neither text nor a control
    // character and are still reported, with character 0.
    if (stroke.character == 0) {
        stroke.character = ControlCharacter(virtualKey, modifiers);
    }
    return stroke;
}

}  // namespace platform
