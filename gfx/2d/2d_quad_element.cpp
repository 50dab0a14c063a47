/*
 * Supplies the shared state and the geometry helpers from which derived elements build their
 * quads. Setters store a value and raise m_dirty, so several changes cost one rebuild. A derived
 * Rebuild scales its fractions by BackBufferSize, gets a buffer from NewQuadBuffer, fills the
 * indices with WriteQuadFaces and calls WriteQuad between its own vertex lock and unlock.
 */
#include "gfx/2d/2d_quad_element.h"

#include "gfx/device/display.h"
#include "gfx/device/dynamic_vertex_buffer.h"
#include "gfx/device/render_context.h"

namespace {

constexpr uint32_t kScreenVertexKind = 2;

}  // namespace

CGfx2DQuadElement::CGfx2DQuadElement(uint32_t type, float scaleX, float scaleY)
    : m_type(type), m_scaleX(scaleX), m_scaleY(scaleY) {
    CGfxRenderState& state = m_material.GetRenderState();
    state.blend = 1;
    state.cull = 2;
    state.alphaTest = 2;
    state.depth = 2;
    state.fog = 2;
    state.lighting = 1;
}

CGfx2DQuadElement::~CGfx2DQuadElement() = default;

void CGfx2DQuadElement::SetPos(float x, float y) {
    m_x = x;
    m_y = y;
    m_dirty = true;
}

void CGfx2DQuadElement::GetPos(float& x, float& y) {
    x = m_x;
    y = m_y;
}

void CGfx2DQuadElement::SetType(uint32_t type) {
    m_type = type;
    m_dirty = true;
}

void CGfx2DQuadElement::SetColor(float r, float g, float b, float a) {
    m_r = r;
    m_g = g;
    m_b = b;
    m_a = a;
    m_dirty = true;
}

void CGfx2DQuadElement::GetColor(float& r, float& g, float& b, float& a) {
    r = m_r;
    g = m_g;
    b = m_b;
    a = m_a;
}

void CGfx2DQuadElement::SetScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
    m_dirty = true;
}

void CGfx2DQuadElement::GetScale(float& sx, float& sy) {
    sx = m_scaleX;
    sy = m_scaleY;
}

// Without a render context both sizes are 0, which collapses quads built then to a point at the
// origin.
void CGfx2DQuadElement::BackBufferSize(float& width, float& height) {
    uint32_t w = 0;
    uint32_t h = 0;
    if (CGfxRenderContext* context = CGfxRenderContext::Get()) {
        context->GetDisplay()->GetSize(w, h);
    }
    width = float(w);
    height = float(h);
}

std::unique_ptr<CGfxVertexBuffer> CGfx2DQuadElement::NewQuadBuffer(uint32_t quads) {
    auto buffer = std::make_unique<CGfxDynamicVertexBuffer>(kScreenVertexKind);
    // Indices are counted in triangles here, matching the two SetFace calls per quad: 3 quads take
    // 12 vertices and 6 faces.
    buffer->CreateVertices(quads * 4);
    buffer->CreateIndices(quads * 2);
    return buffer;
}

void CGfx2DQuadElement::WriteQuadFaces(CGfxVertexBuffer& buffer, uint32_t quads) {
    buffer.LockIndices();
    for (uint32_t i = 0; i < quads; ++i) {
        // The two triangles share the diagonal from the first to the third corner. Quad 2 owns
        // vertices 8 to 11, so face 4 is 8, 9, 10 and face 5 is 8, 10, 11.
        buffer.SetFace(i * 2, i * 4, i * 4 + 1, i * 4 + 2);
        buffer.SetFace(i * 2 + 1, i * 4, i * 4 + 2, i * 4 + 3);
    }
    buffer.UnlockIndices();
}

void CGfx2DQuadElement::WriteQuad(CGfxVertexBuffer& buffer, uint32_t quad, const Rect& screen,
                                  const Rect& uv, float depth) const {
    // The four arrays must list the corners in the same order, which is also the order
    // WriteQuadFaces relies on; changing one alone would twist the quad or its texture.
    const float xs[4] = {screen.left, screen.right, screen.right, screen.left};
    const float ys[4] = {screen.top, screen.top, screen.bottom, screen.bottom};
    const float us[4] = {uv.left, uv.right, uv.right, uv.left};
    const float vs[4] = {uv.top, uv.top, uv.bottom, uv.bottom};
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t vertex = quad * 4 + k;
        buffer.SetPosition(vertex, xs[k], ys[k], depth);
        buffer.SetColor(vertex, m_r, m_g, m_b, m_a);
        buffer.SetUV(vertex, 0, us[k], vs[k]);
    }
}
