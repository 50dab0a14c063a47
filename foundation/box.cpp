/*
 * Keeps a box as two corners and a flag, growing it point by point and comparing it with boxes and
 * points. Only AddPoint reads the flag; the tests go by the corners alone, so a caller that may
 * hold an empty box has to look at the flag first.
 */
#include "foundation/box.h"

#include <algorithm>

void CGfxBox::Assign(const CGfxBox& other) {
    min = other.min;
    max = other.max;
}

// The corners keep their old values until the next AddPoint replaces them.
void CGfxBox::SetEmpty() {
    empty = 1;
}

void CGfxBox::AddPoint(const CGfxVector& point) {
    // The corners of an empty box mean nothing, so the first point replaces them instead of being
    // merged with them.
    if (empty) {
        min = point;
        max = point;
        empty = 0;
        return;
    }
    min.Set(std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z));
    max.Set(std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z));
}

void CGfxBox::GetCorner(CGfxVector& corner, uint32_t bits) const {
    // Bits 0 to 7 reach all eight corners: 5 gives max x, min y and max z.
    corner.Set((bits & 1) ? max.x : min.x, (bits & 2) ? max.y : min.y, (bits & 4) ? max.z : min.z);
}

bool CGfxBox::IsInside(const CGfxBox& other) const {
    return min.x >= other.min.x && min.y >= other.min.y && min.z >= other.min.z &&
           max.x <= other.max.x && max.y <= other.max.y && max.z <= other.max.z;
}

bool CGfxBox::Intersects(const CGfxBox& other) const {
    return min.x < other.max.x && max.x > other.min.x && min.y < other.max.y &&
           max.y > other.min.y && min.z < other.max.z && max.z > other.min.z;
}

bool CGfxBox::ContainsPoint(const CGfxVector& point) const {
    return point.x > min.x && point.x < max.x && point.y > min.y && point.y < max.y &&
           point.z > min.z && point.z < max.z;
}
