#pragma once

#include <cstdint>

#include "gfx/device/material_colors.h"
#include "gfx/device/render_state.h"
#include "gfx/resources/texture_stages.h"

// The drawing state of one surface: textures on their stages, the material colours, the six
// render modes and two flag words the script and octree readers set.
class CGfxMaterial {
public:
    // Bits of the set flags.
    static constexpr uint32_t kSetTexture = 1;
    static constexpr uint32_t kSetColor = 2;

    CGfxMaterial() = default;
    virtual ~CGfxMaterial() = default;
    CGfxMaterial(const CGfxMaterial&) = delete;
    CGfxMaterial& operator=(const CGfxMaterial&) = delete;

    CGfxTextureStages& GetTextureStages() { return m_stages; }
    CGfxMaterialColors& GetColors() { return m_colors; }
    CGfxRenderState& GetRenderState() { return m_renderState; }
    const CGfxRenderState& GetRenderState() const { return m_renderState; }

    void MarkSet(uint32_t bits) { m_setFlags |= bits; }
    uint32_t GetSetFlags() const { return m_setFlags; }
    void SetProperty(uint32_t bits) { m_propertyFlags |= bits; }
    void ClearProperty(uint32_t bits) { m_propertyFlags &= ~bits; }
    bool TestProperty(uint32_t bits) const { return (m_propertyFlags & bits) != 0; }
    uint32_t GetPropertyFlags() const { return m_propertyFlags; }

    // Textures, render modes and colours to the engine's display, each under its own render
    // switch.
    void Apply();

private:
    CGfxTextureStages m_stages;
    CGfxMaterialColors m_colors;
    uint32_t m_setFlags = 0;
    uint32_t m_propertyFlags = 7;
    CGfxRenderState m_renderState;
};
