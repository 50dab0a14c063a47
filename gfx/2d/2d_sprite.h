#pragma once

#include <cstdint>
#include <memory>

#include "gfx/2d/2d_quad_element.h"

class CGfxVertexBuffer;

// A textured, coloured quad positioned in fractions of the screen, drawn as a four-vertex
// pre-transformed vertex buffer in pixels that is rebuilt only after a setter changed it.
class CGfx2DSprite : public CGfx2DQuadElement {
public:
    // Layout types: where the position lies on the quad.
    static constexpr uint32_t kTopLeft = 1;
    static constexpr uint32_t kTopRight = 2;
    static constexpr uint32_t kCentre = 3;

    CGfx2DSprite();
    ~CGfx2DSprite() override;

    void SetSize(float w, float h) override;
    void GetSize(float& w, float& h) override;
    void SetUV(float uL, float vT, float uR, float vB) override;
    void GetUV(float& uL, float& vT, float& uR, float& vB) override;
    float GetScaledHeight() override { return m_scaleY * m_h; }
    float GetScaledWidth() override { return m_scaleX * m_w; }
    void Rebuild() override;
    void Render() override;
    void ReleaseDeviceObjects() override;

    CGfxVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer.get(); }

private:
    float m_w = 1;
    float m_h = 1;
    Rect m_uv = {0, 0, 1, 1};
    std::unique_ptr<CGfxVertexBuffer> m_vertexBuffer;
};
