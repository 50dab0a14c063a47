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

    // Copies the corners only; the empty flag stays as it is.
    virtual void Assign(const CGfxBox& other);
    virtual void SetEmpty();
    // An empty box becomes the point itself; otherwise the box grows to take it in.
    virtual void AddPoint(const CGfxVector& point);
    // Bit 0 picks max x over min x, bit 1 max y, bit 2 max z.
    virtual void GetCorner(CGfxVector& corner, uint32_t bits) const;
    // This box lies within the other (shared faces allowed).
    virtual bool IsInside(const CGfxBox& other) const;
    // The boxes overlap with volume: touching faces do not count.
    virtual bool Intersects(const CGfxBox& other) const;
    // Strictly inside on all three axes.
    virtual bool ContainsPoint(const CGfxVector& point) const;

    CGfxVector min;
    CGfxVector max;
    uint32_t empty = 1;
};
