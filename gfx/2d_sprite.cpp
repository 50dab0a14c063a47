/*
 * Implements a textured screen quad complete in itself, from stored fractions to vertex buffer and
 * draw call. Setters record values and raise m_dirty; Render passes through Rebuild when the flag
 * is up, then applies the material and draws. Rebuild reads the display size each time it runs, so
 * pixel corners follow the size in force at the last rebuild, not later changes to it.
 */
#include "gfx/2d_sprite.h"

#include "gfx/display.h"
#include "gfx/dynamic_vertex_buffer.h"
#include "gfx/engine.h"

namespace {

constexpr uint32_t kScreenVertexKind = 2;
constexpr float kSpriteDepth = 0.001f;

struct Rect {
    float left, top, right, bottom;
};

void BackBufferSize(float& width, float& height) {
    uint32_t w = 0;
    uint32_t h = 0;
    // With no engine the size stays 0 by 0, and all corners of a quad built then land on the
    // origin.
    if (CGfxEngine* engine = CGfxEngine::Get()) {
        engine->GetDisplay()->GetSize(w, h);
    }
    width = float(w);
    height = float(h);
}

}  // namespace

CGfx2DSprite::CGfx2DSprite() {
    CGfxRenderState& state = m_material.GetRenderState();
    state.blend = 1;
    state.cull = 2;
    state.alphaTest = 2;
    state.depth = 2;
    state.fog = 2;
    state.lighting = 1;
}

CGfx2DSprite::~CGfx2DSprite() = default;

void CGfx2DSprite::SetPos(float x, float y) {
    m_x = x;
    m_y = y;
    // Only marks the quad as stale; position, size and colour can be set in a row and the vertices
    // are still written once, at the next Render.
    m_dirty = true;
}

void CGfx2DSprite::SetSize(float w, float h) {
    m_w = w;
    m_h = h;
    m_dirty = true;
}

void CGfx2DSprite::GetPos(float& x, float& y) {
    x = m_x;
    y = m_y;
}

void CGfx2DSprite::GetSize(float& w, float& h) {
    w = m_w;
    h = m_h;
}

void CGfx2DSprite::SetUV(float uL, float vT, float uR, float vB) {
    m_uL = uL;
    m_vT = vT;
    m_uR = uR;
    m_vB = vB;
    m_dirty = true;
}

void CGfx2DSprite::GetUV(float& uL, float& vT, float& uR, float& vB) {
    uL = m_uL;
    vT = m_vT;
    uR = m_uR;
    vB = m_vB;
}

void CGfx2DSprite::SetType(uint32_t type) {
    m_type = type;
    m_dirty = true;
}

void CGfx2DSprite::SetColor(float r, float g, float b, float a) {
    m_r = r;
    m_g = g;
    m_b = b;
    m_a = a;
    m_dirty = true;
}

void CGfx2DSprite::GetColor(float& r, float& g, float& b, float& a) {
    r = m_r;
    g = m_g;
    b = m_b;
    a = m_a;
}

void CGfx2DSprite::SetScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
    m_dirty = true;
}

void CGfx2DSprite::GetScale(float& sx, float& sy) {
    sx = m_scaleX;
    sy = m_scaleY;
}

void CGfx2DSprite::Rebuild() {
    // Buffer and indices are made on the first rebuild and after ReleaseDeviceObjects. The indices
    // stay valid in between because the corner order is fixed.
    if (!m_vertexBuffer) {
        m_vertexBuffer = std::make_unique<CGfxDynamicVertexBuffer>(kScreenVertexKind);
        m_vertexBuffer->CreateVertices(4);
        m_vertexBuffer->CreateIndices(2);
        m_vertexBuffer->LockIndices();
        // Both triangles contain corners 0 and 2, the diagonal from top left to bottom right, and
        // together they cover the rectangle.
        m_vertexBuffer->SetFace(0, 0, 1, 2);
        m_vertexBuffer->SetFace(1, 0, 2, 3);
        m_vertexBuffer->UnlockIndices();
    }
    float width = 0;
    float height = 0;
    BackBufferSize(width, height);
    const float sw = GetScaledWidth();
    const float sh = GetScaledHeight();
    Rect rect;
    // Width and height already include the scale. With the top-right type at x 1.0, a scaled width
    // of 0.25 and a 640-pixel screen, the left edge is 0.75 * 640 = 480 and the right edge 640.
    switch (m_type) {
        case kTopRight:
            rect = {(m_x - sw) * width, m_y * height, m_x * width, (m_y + sh) * height};
            break;
        case kCentre:
            rect = {(m_x - sw / 2) * width, (m_y - sh / 2) * height, (m_x + sw / 2) * width,
                    (m_y + sh / 2) * height};
            break;
        default:
            // Types other than 2 and 3 lay out as the top-left type.
            rect = {m_x * width, m_y * height, (m_x + sw) * width, (m_y + sh) * height};
            break;
    }
    // Entry i of each array describes the same corner, clockwise from the top left, so positions
    // and texture coordinates must be reordered together and in step with the faces.
    const float xs[4] = {rect.left, rect.right, rect.right, rect.left};
    const float ys[4] = {rect.top, rect.top, rect.bottom, rect.bottom};
    const float us[4] = {m_uL, m_uR, m_uR, m_uL};
    const float vs[4] = {m_vT, m_vT, m_vB, m_vB};
    m_vertexBuffer->LockVertices();
    for (uint32_t i = 0; i < 4; ++i) {
        m_vertexBuffer->SetPosition(i, xs[i], ys[i], kSpriteDepth);
        m_vertexBuffer->SetColor(i, m_r, m_g, m_b, m_a);
        m_vertexBuffer->SetUV(i, 0, us[i], vs[i]);
    }
    m_vertexBuffer->UnlockVertices();
    m_dirty = false;
}

void CGfx2DSprite::Render() {
    // Runs before the visibility test, so a hidden sprite is brought up to date too and needs no
    // rebuild when shown, unless it changes again.
    if (m_dirty) {
        Rebuild();
    }
    if (!m_visible) {
        return;
    }
    m_material.Apply();
    m_vertexBuffer->DrawAll();
}

void CGfx2DSprite::ReleaseDeviceObjects() {
    m_vertexBuffer.reset();
    // Makes the next Render recreate the buffer; with the flag down it would go straight to
    // drawing through a null pointer.
    m_dirty = true;
}
