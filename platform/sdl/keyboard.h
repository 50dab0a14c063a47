#pragma once

#include <cstdint>

namespace platform {

// A key as a Windows dialog receives it: the virtual-key code and the character the key types as
// one Windows-1252 byte (0 when it types nothing). Stored settings hold these codes.
struct KeyStroke {
    uint32_t virtualKey = 0;
    uint32_t character = 0;
};

// Virtual-key codes the program acts on.
constexpr uint32_t kVkReturn = 0x0D;
constexpr uint32_t kVkEscape = 0x1B;
constexpr uint32_t kVkF7 = 0x76;
constexpr uint32_t kVkF8 = 0x77;

}  // namespace platform
