#pragma once

#include <cstdint>
#include <memory>

#include "gfx/2d_element.h"
#include "gfx/material.h"

class CGfxVertexBuffer;

// A textured, coloured quad positioned in fractions of the screen, drawn as a four-vertex
// pre-transformed vertex buffer in pixels that is rebuilt only after a setter changed it.
class CGfx2DSprite : public CGfx2DElement {
public:
    // Layout types: where the position lies on the quad.
    static constexpr uint32_t kTopLeft = 1;
    static constexpr uint32_t kTopRight = 2;
    static constexpr uint32_t kCentre = 3;

    CGfx2DSprite();
    ~CGfx2DSprite() override;

    void SetPos(float x, float y) override;
    void SetSize(float w, float h) override;
    void GetPos(float& x, float& y) override;
    void GetSize(float& w, float& h) override;
    void SetUV(float uL, float vT, float uR, float vB) override;
    void GetUV(float& uL, float& vT, float& uR, float& vB) override;
    void SetType(uint32_t type) override;
    uint32_t GetType() override { return m_type; }
    CGfxMaterial* GetMaterial() override { return &m_material; }
    void SetColor(float r, float g, float b, float a) override;
    void GetColor(float& r, float& g, float& b, float& a) override;
    void SetScale(float sx, float sy) override;
    void GetScale(float& sx, float& sy) override;
    float GetScaledHeight() override { return m_scaleY * m_h; }
    float GetScaledWidth() override { return m_scaleX * m_w; }
    void Rebuild() override;
    void Render() override;
    void ReleaseDeviceObjects() override;

    CGfxVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer.get(); }
    bool IsDirty() const { return m_dirty; }

private:
    float m_x = 0;
    float m_y = 0;
    float m_w = 1;
    float m_h = 1;
    float m_uL = 0;
    float m_vT = 0;
    float m_uR = 1;
    float m_vB = 1;
    std::unique_ptr<CGfxVertexBuffer> m_vertexBuffer;
    uint32_t m_type = kTopLeft;
    CGfxMaterial m_material;
    float m_r = 1;
    float m_g = 1;
    float m_b = 1;
    float m_a = 1;
    float m_scaleX = 1;
    float m_scaleY = 1;
    bool m_dirty = true;
};
