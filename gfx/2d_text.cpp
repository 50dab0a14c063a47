/*
 * Lays out one line of text as pre-positioned pixel quads and draws them with the font's material.
 * Setters only store values and mark the quads stale, and Render calls Rebuild when they are.
 * Rebuild turns the fractional position into pixels, shifts it by the measured text size for the
 * alignment, then walks the characters with a moving pen. The glyph buffer is a device object, so
 * ReleaseDeviceObjects drops it and marks the text stale, which makes the next Render create it
 * again.
 */
#include "gfx/2d_text.h"

#include <algorithm>

#include "gfx/display.h"
#include "gfx/dynamic_vertex_buffer.h"
#include "gfx/engine.h"
#include "gfx/font.h"

namespace {

constexpr uint32_t kScreenVertexKind = 2;
constexpr float kTextDepth = 0.005f;

void BackBufferSize(float& width, float& height) {
    uint32_t w = 0;
    uint32_t h = 0;
    // Without an engine both sizes stay 0, so a rebuild then collapses all quads to a single
    // point.
    if (CGfxEngine* engine = CGfxEngine::Get()) {
        engine->GetDisplay()->GetSize(w, h);
    }
    width = float(w);
    height = float(h);
}

}  // namespace

CGfx2DText::CGfx2DText(CGfxFont* font) : m_font(font) {
    CGfxRenderState& state = m_material.GetRenderState();
    state.blend = 1;
    state.cull = 2;
    state.alphaTest = 2;
    state.depth = 2;
    state.fog = 2;
}

CGfx2DText::~CGfx2DText() = default;

void CGfx2DText::SetPos(float x, float y) {
    m_x = x;
    m_y = y;
    m_dirty = true;
}

void CGfx2DText::GetPos(float& x, float& y) {
    x = m_x;
    y = m_y;
}

void CGfx2DText::SetType(uint32_t alignment) {
    m_alignment = alignment;
    m_dirty = true;
}

void CGfx2DText::SetColor(float r, float g, float b, float a) {
    m_r = r;
    m_g = g;
    m_b = b;
    m_a = a;
    m_dirty = true;
}

void CGfx2DText::GetColor(float& r, float& g, float& b, float& a) {
    r = m_r;
    g = m_g;
    b = m_b;
    a = m_a;
}

void CGfx2DText::SetScale(float w, float h) {
    m_widthFactor = w;
    m_heightFactor = h;
    m_dirty = true;
}

void CGfx2DText::GetScale(float& w, float& h) {
    w = m_widthFactor;
    h = m_heightFactor;
}

void CGfx2DText::SetText(const CGfxString& text) {
    m_text = text;
    m_dirty = true;
}

// Guards the divisions by the texture size in the measuring methods and in Rebuild. A null font
// leaves both sizes at 0 and so fails the same test.
bool CGfx2DText::FontUsable() const {
    uint32_t tw = 0;
    uint32_t th = 0;
    if (m_font != nullptr) {
        m_font->GetTextureSize(tw, th);
    }
    return tw > 0 && th > 0;
}

// Characters past the limit are neither measured nor drawn. At the limit the last vertex index is
// 16383 * 4 - 1 = 65531, which still fits 16 bits.
uint32_t CGfx2DText::CharacterCount() const {
    return std::min<uint32_t>(uint32_t(m_text.GetLength()), kMaxCharacters);
}

// The result is a fraction of the screen width, not pixels. Character widths adding up to 128 in a
// 256-wide texture at the default factor 0.45 give 128 * 0.45 / 256 = 0.225, or 180 pixels on an
// 800-wide screen.
float CGfx2DText::GetScaledWidth() {
    if (!FontUsable()) {
        return 0;
    }
    uint32_t tw = 0;
    uint32_t th = 0;
    m_font->GetTextureSize(tw, th);
    const auto* text = reinterpret_cast<const unsigned char*>(m_text.GetText());
    float advance = 0;
    for (uint32_t i = 0; i < CharacterCount(); ++i) {
        advance += float(m_font->GetCharWidth(text[i]));
    }
    return advance * m_widthFactor / float(tw);
}

float CGfx2DText::GetScaledHeight() {
    if (!FontUsable()) {
        return 0;
    }
    uint32_t tw = 0;
    uint32_t th = 0;
    m_font->GetTextureSize(tw, th);
    return float(m_font->GetHeight()) * m_heightFactor / float(th);
}

void CGfx2DText::Rebuild() {
    const uint32_t count = CharacterCount();
    // Returning here leaves m_dirty set, so the quads are built once there is text and a usable
    // font.
    if (count == 0 || !FontUsable()) {
        return;
    }
    float screenW = 0;
    float screenH = 0;
    BackBufferSize(screenW, screenH);
    float x0 = screenW * m_x;
    float y0 = screenH * m_y;
    // With a width of 0.225 and m_x = 0.5 on an 800-wide screen, centring starts the text at 400 -
    // 90 = 310. Right alignment starts it at 400 - 180 = 220 and leaves y alone.
    if (m_alignment == kCentre) {
        x0 -= GetScaledWidth() * screenW * 0.5f;
        y0 -= GetScaledHeight() * screenH * 0.5f;
    } else if (m_alignment == kRight) {
        x0 -= GetScaledWidth() * screenW;
    }
    const auto vertices = int32_t(count * 4);
    const auto triangles = int32_t(count * 2);
    // DrawAll is given no count, so the buffer must match the text length exactly. Text of an
    // unchanged length reuses it.
    if (!m_glyphBuffer || m_bufferVertices != vertices || m_bufferTriangles != triangles) {
        m_glyphBuffer = std::make_unique<CGfxDynamicVertexBuffer>(kScreenVertexKind);
        m_glyphBuffer->CreateVertices(uint32_t(vertices));
        m_glyphBuffer->CreateIndices(uint32_t(triangles));
        m_bufferVertices = vertices;
        m_bufferTriangles = triangles;
    }
    m_glyphBuffer->LockIndices();
    for (uint32_t i = 0; i < count; ++i) {
        // Two triangles share the diagonal from corner 0 to corner 2. Character 1 fills faces 2
        // and 3 with vertices 4, 5, 6 and 4, 6, 7.
        m_glyphBuffer->SetFace(i * 2, i * 4, i * 4 + 1, i * 4 + 2);
        m_glyphBuffer->SetFace(i * 2 + 1, i * 4, i * 4 + 2, i * 4 + 3);
    }
    m_glyphBuffer->UnlockIndices();
    uint32_t tw = 0;
    uint32_t th = 0;
    m_font->GetTextureSize(tw, th);
    const float texW = float(tw);
    const float texH = float(th);
    // Character codes are bytes of the game's code page: 0x80 and above index glyphs 128..255.
    const auto* text = reinterpret_cast<const unsigned char*>(m_text.GetText());
    float x = x0;
    m_glyphBuffer->LockVertices();
    for (uint32_t i = 0; i < count; ++i) {
        float l = 0;
        float t = 0;
        float r = 0;
        float b = 0;
        m_font->GetGlyphRect(text[i], l, t, r, b);
        const float gw = (r - l) / texW * screenW * m_widthFactor;
        const float gh = (b - t) / texH * screenH * m_heightFactor;
        const float xs[4] = {x, x + gw, x + gw, x};
        const float ys[4] = {y0, y0, y0 + gh, y0 + gh};
        const float us[4] = {l / texW, r / texW, r / texW, l / texW};
        const float vs[4] = {t / texH, t / texH, b / texH, b / texH};
        for (uint32_t k = 0; k < 4; ++k) {
            m_glyphBuffer->SetPosition(i * 4 + k, xs[k], ys[k], kTextDepth);
            m_glyphBuffer->SetUV(i * 4 + k, 0, us[k], vs[k]);
            m_glyphBuffer->SetColor(i * 4 + k, m_r, m_g, m_b, m_a);
        }
        // The pen moves by the character width, not by the quad width gw, which keeps the line as
        // long as GetScaledWidth measured it.
        x += float(m_font->GetCharWidth(text[i])) / texW * screenW * m_widthFactor;
    }
    m_glyphBuffer->UnlockVertices();
    m_dirty = false;
}

void CGfx2DText::Render() {
    if (!m_visible || m_text.GetLength() == 0 || !FontUsable()) {
        return;
    }
    if (m_dirty) {
        Rebuild();
    }
    if (CGfxMaterial* material = m_font->GetMaterial()) {
        material->Apply();
    }
    // The buffer exists here: the checks above rule out Rebuild's early return, and releasing the
    // buffer sets m_dirty.
    m_glyphBuffer->DrawAll();
}

void CGfx2DText::ReleaseDeviceObjects() {
    m_glyphBuffer.reset();
    m_bufferVertices = -1;
    m_bufferTriangles = -1;
    m_dirty = true;
}
