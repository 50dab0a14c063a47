#pragma once

// An RGBA colour of four floats, opaque white by default.
class CGfxColor {
public:
    CGfxColor() = default;
    CGfxColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    CGfxColor(const CGfxColor&) = default;
    CGfxColor& operator=(const CGfxColor&) = default;
    virtual ~CGfxColor() = default;

    void Set(float r_, float g_, float b_, float a_) {
        r = r_;
        g = g_;
        b = b_;
        a = a_;
    }

    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
};
