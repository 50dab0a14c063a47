#pragma once

#include <cstdint>

class CGfxDisplay;

// The six render modes a material applies to the display before drawing.
class CGfxRenderState {
public:
    CGfxRenderState() = default;
    virtual ~CGfxRenderState() = default;

    void SetBlendMode(uint32_t mode) { blend = mode; }
    void SetCullMode(uint32_t mode) { cull = mode; }
    void SetAlphaTest(uint32_t mode) { alphaTest = mode; }

    // Hands the six modes, in this order, to the display's cached setters.
    void Apply(CGfxDisplay& display) const;

    uint32_t blend = 1;      // 1 alpha, 2 additive, 3 source alpha by destination colour
    uint32_t cull = 2;       // 1 clockwise, 2 counter-clockwise, 3 none
    uint32_t alphaTest = 2;  // 1 on, any other value off
    uint32_t depth = 1;      // 1 test and write, 2 off, 3 test only
    uint32_t fog = 1;        // 1 linear fog, 2 off
    uint32_t lighting = 1;   // 1 ambient from vertex colour 1, 2 ambient from the material
};
