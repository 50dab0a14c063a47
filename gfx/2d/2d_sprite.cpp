/*
 * Draws a single quad whose pixel corners are worked out lazily. Setters raise m_dirty, Render
 * calls Rebuild when it is set, and Rebuild creates the buffer if needed, fills it and clears the
 * flag. A clear flag therefore implies that a buffer exists.
 */
#include "gfx/2d/2d_sprite.h"

#include "gfx/device/vertex_buffer.h"

namespace {

constexpr float kSpriteDepth = 0.001f;

}  // namespace

CGfx2DSprite::CGfx2DSprite() : CGfx2DQuadElement(kTopLeft, 1, 1) {}

CGfx2DSprite::~CGfx2DSprite() = default;

void CGfx2DSprite::SetSize(float w, float h) {
    m_w = w;
    m_h = h;
    m_dirty = true;
}

void CGfx2DSprite::GetSize(float& w, float& h) {
    w = m_w;
    h = m_h;
}

void CGfx2DSprite::SetUV(float uL, float vT, float uR, float vB) {
    m_uv = {uL, vT, uR, vB};
    m_dirty = true;
}

void CGfx2DSprite::GetUV(float& uL, float& vT, float& uR, float& vB) {
    uL = m_uv.left;
    vT = m_uv.top;
    uR = m_uv.right;
    vB = m_uv.bottom;
}

void CGfx2DSprite::Rebuild() {
    // The faces of a single quad never change, so they are written once per buffer; later rebuilds
    // touch only the vertices.
    if (!m_vertexBuffer) {
        m_vertexBuffer = NewQuadBuffer(1);
        WriteQuadFaces(*m_vertexBuffer, 1);
    }
    float width = 0;
    float height = 0;
    BackBufferSize(width, height);
    const float sw = GetScaledWidth();
    const float sh = GetScaledHeight();
    Rect rect;
    // The type decides which point of the quad lies at the position. Centred at x 0.5 with a
    // scaled width of 0.2 on 800 pixels, the quad runs from 320 to 480.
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
    m_vertexBuffer->LockVertices();
    WriteQuad(*m_vertexBuffer, 0, rect, m_uv, kSpriteDepth);
    m_vertexBuffer->UnlockVertices();
    m_dirty = false;
}

void CGfx2DSprite::Render() {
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
    // Dropping the buffer and raising the flag belong together: otherwise the next Render would
    // skip Rebuild and draw through a null pointer.
    m_vertexBuffer.reset();
    m_dirty = true;
}
