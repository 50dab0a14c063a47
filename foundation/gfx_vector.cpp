/*
 * Computes products and lengths from float sums that are widened to double afterwards.
 */
#include "foundation/gfx_vector.h"

#include <cmath>

double CGfxVector::Dot(const CGfxVector& o) const {
    return static_cast<double>(z * o.z + y * o.y + x * o.x);
}

double CGfxVector::Length() const {
    return std::sqrt(static_cast<double>(x * x + y * y + z * z));
}

CGfxVector CGfxVector::Cross(const CGfxVector& o) const {
    // The order of the operands sets the sign: (1,0,0) with (0,1,0) gives (0,0,1), and swapped it
    // gives (0,0,-1).
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
}

CGfxVector& CGfxVector::Normalize() {
    const double length = Length();
    x = static_cast<float>(x / length);
    y = static_cast<float>(y / length);
    z = static_cast<float>(z / length);
    return *this;
}
