#pragma once

// What the play class's files share: the decimal text of the score and spell labels.

#include <cstdint>
#include <cstdio>

#include "foundation/gfx_string.h"

namespace play_stage_parts {

inline CGfxString Decimal(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

}  // namespace play_stage_parts
