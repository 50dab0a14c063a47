/*
 * Lays a string out as a row of glyph quads and draws them with the font's material. Font
 * measurements are texture pixels; dividing by the texture size and multiplying by the scale gives
 * screen fractions, used both for alignment and for placing glyphs. SetText and the inherited
 * setters raise m_dirty, and Render rebuilds before drawing.
 */
#include "gfx/2d/2d_text.h"

#include <algorithm>

#include "gfx/2d/font.h"
#include "gfx/device/vertex_buffer.h"

namespace {

constexpr float kTextDepth = 0.005f;
constexpr float kWidthFactor = 0.45f;
constexpr float kHeightFactor = 0.6f;

}  // namespace

// The font is a plain pointer that is never freed here, so it must outlive the label. The two
// factors are the default character size, replaced by SetScale.
CGfx2DText::CGfx2DText(CGfxFont* font)
    : CGfx2DQuadElement(kLeft, kWidthFactor, kHeightFactor), m_font(font) {}

CGfx2DText::~CGfx2DText() = default;

void CGfx2DText::SetText(const CGfxString& text) {
    m_text = text;
    m_dirty = true;
}

bool CGfx2DText::FontTextureSize(float& width, float& height) const {
    uint32_t tw = 0;
    uint32_t th = 0;
    if (m_font != nullptr) {
        m_font->GetTextureSize(tw, th);
    }
    width = float(tw);
    height = float(th);
    return tw > 0 && th > 0;
}

bool CGfx2DText::FontUsable() const {
    float width = 0;
    float height = 0;
    return FontTextureSize(width, height);
}

uint32_t CGfx2DText::CharacterCount() const {
    // Longer text is cut off: 16383 characters take 65532 vertices, which 16-bit indices can still
    // address.
    return std::min<uint32_t>(uint32_t(m_text.GetLength()), kMaxCharacters);
}

float CGfx2DText::GetScaledWidth() {
    float texW = 0;
    float texH = 0;
    if (!FontTextureSize(texW, texH)) {
        return 0;
    }
    // Read as unsigned, because a signed char of 0x80 or above would turn negative and the font
    // would answer with width 0.
    const auto* text = reinterpret_cast<const unsigned char*>(m_text.GetText());
    float advance = 0;
    for (uint32_t i = 0; i < CharacterCount(); ++i) {
        advance += float(m_font->GetCharWidth(text[i]));
    }
    // Advances adding up to 128 on a 256-pixel texture at scale 0.45 give 0.225 of the screen
    // width.
    return advance * m_scaleX / texW;
}

float CGfx2DText::GetScaledHeight() {
    float texW = 0;
    float texH = 0;
    if (!FontTextureSize(texW, texH)) {
        return 0;
    }
    return float(m_font->GetHeight()) * m_scaleY / texH;
}

void CGfx2DText::Rebuild() {
    const uint32_t count = CharacterCount();
    float texW = 0;
    float texH = 0;
    // Leaves m_dirty set, so the quads are built once there is text and a usable font.
    if (count == 0 || !FontTextureSize(texW, texH)) {
        return;
    }
    float screenW = 0;
    float screenH = 0;
    BackBufferSize(screenW, screenH);
    float x0 = screenW * m_x;
    float y0 = screenH * m_y;
    // Centring shifts both axes by half the text's size, right alignment moves only x, and other
    // types start at the position itself.
    if (m_type == kCentre) {
        x0 -= GetScaledWidth() * screenW * 0.5f;
        y0 -= GetScaledHeight() * screenH * 0.5f;
    } else if (m_type == kRight) {
        x0 -= GetScaledWidth() * screenW;
    }
    const auto vertices = int32_t(count * 4);
    const auto triangles = int32_t(count * 2);
    // Render draws the whole buffer, so it is sized for exactly this many characters and reused
    // only while the count stays the same.
    if (!m_glyphBuffer || m_bufferVertices != vertices || m_bufferTriangles != triangles) {
        m_glyphBuffer = NewQuadBuffer(count);
        m_bufferVertices = vertices;
        m_bufferTriangles = triangles;
    }
    WriteQuadFaces(*m_glyphBuffer, count);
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
        // A glyph 16 texels wide in a 256-texel texture, on an 800-pixel screen at scale 0.45,
        // becomes 16 / 256 * 800 * 0.45 = 22.5 pixels.
        const float gw = (r - l) / texW * screenW * m_scaleX;
        const float gh = (b - t) / texH * screenH * m_scaleY;
        const Rect screen = {x, y0, x + gw, y0 + gh};
        const Rect uv = {l / texW, t / texH, r / texW, b / texH};
        WriteQuad(*m_glyphBuffer, i, screen, uv, kTextDepth);
        // The pen moves by the advance, not by the glyph's rectangle, so the two may differ;
        // GetScaledWidth sums the same advances.
        x += float(m_font->GetCharWidth(text[i])) / texW * screenW * m_scaleX;
    }
    m_glyphBuffer->UnlockVertices();
    m_dirty = false;
}

void CGfx2DText::Render() {
    // These tests also guarantee that the Rebuild below gets past its early return, so
    // m_glyphBuffer is set when it is drawn.
    if (!m_visible || m_text.GetLength() == 0 || !FontUsable()) {
        return;
    }
    if (m_dirty) {
        Rebuild();
    }
    if (CGfxMaterial* material = m_font->GetMaterial()) {
        material->Apply();
    }
    m_glyphBuffer->DrawAll();
}

void CGfx2DText::ReleaseDeviceObjects() {
    m_glyphBuffer.reset();
    m_bufferVertices = -1;
    m_bufferTriangles = -1;
    m_dirty = true;
}
