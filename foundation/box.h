#pragma once

#include <cstdint>

#include "foundation/gfx_vector.h"

// An axis-aligned box. A default box is empty; a box made from two corners is not.
class CGfxBox {
public:
    CGfxBox() = default;
    CGfxBox(const CGfxVector& min_, const CGfxVector& max_) : min(min_), max(max_), empty(0) {}
    CGfxBox(const CGfxBox&) = default;
    CGfxBox& operator=(const CGfxBox&) = default;
    virtual ~CGfxBox() = default;

    CGfxVector min;
    CGfxVector max;
    uint32_t empty = 1;
};
