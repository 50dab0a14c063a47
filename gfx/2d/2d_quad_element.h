#pragma once

#include <cstdint>
#include <memory>

#include "gfx/2d/2d_element.h"
#include "gfx/resources/material.h"

class CGfxVertexBuffer;

// What the sprite and the text label share: a position in fractions of the screen, a layout type
// saying where that position lies on the element, a colour, a two-way scale and a material, drawn
// as textured quads in screen pixels that are rebuilt only after a setter changed one of them.
class CGfx2DQuadElement : public CGfx2DElement {
public:
    ~CGfx2DQuadElement() override;

    void SetPos(float x, float y) override;
    void GetPos(float& x, float& y) override;
    void SetType(uint32_t type) override;
    uint32_t GetType() override { return m_type; }
    CGfxMaterial* GetMaterial() override { return &m_material; }
    void SetColor(float r, float g, float b, float a) override;
    void GetColor(float& r, float& g, float& b, float& a) override;
    void SetScale(float sx, float sy) override;
    void GetScale(float& sx, float& sy) override;

    bool IsDirty() const { return m_dirty; }

protected:
    // Edges of a quad, in screen pixels or in texture coordinates.
    struct Rect {
        float left, top, right, bottom;
    };

    CGfx2DQuadElement(uint32_t type, float scaleX, float scaleY);

    // The back buffer's size in pixels; zero while no engine runs.
    static void BackBufferSize(float& width, float& height);
    // An empty screen-vertex buffer with room for this many quads.
    static std::unique_ptr<CGfxVertexBuffer> NewQuadBuffer(uint32_t quads);
    // Two triangles a quad over its four vertices, for the buffer's first `quads` quads.
    static void WriteQuadFaces(CGfxVertexBuffer& buffer, uint32_t quads);
    // The four vertices of one quad, clockwise from the top left, in the element's colour; the
    // buffer's vertices are locked.
    void WriteQuad(CGfxVertexBuffer& buffer, uint32_t quad, const Rect& screen, const Rect& uv,
                   float depth) const;

    float m_x = 0;
    float m_y = 0;
    uint32_t m_type;
    float m_scaleX;
    float m_scaleY;
    float m_r = 1;
    float m_g = 1;
    float m_b = 1;
    float m_a = 1;
    CGfxMaterial m_material;
    bool m_dirty = true;
};
