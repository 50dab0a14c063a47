#pragma once

#include <cstdint>

// A colour of four floats as the device's A8R8G8B8 word: each channel clamped to 0..1 (so a value
// above 1 cannot spill into the next channel), times 255, truncated.
inline uint32_t PackColor(float r, float g, float b, float a) {
    auto channel = [](float value) -> uint32_t {
        if (!(value > 0.0f)) {
            return 0;
        }
        return value >= 1.0f ? 255u : static_cast<uint32_t>(value * 255.0f);
    };
    return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}
