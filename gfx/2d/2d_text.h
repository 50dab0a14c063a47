#pragma once

#include <cstdint>
#include <memory>

#include "foundation/gfx_string.h"
#include "gfx/2d/2d_quad_element.h"

class CGfxFont;
class CGfxVertexBuffer;

// One line of text drawn with a bitmap font, one textured quad per character in screen pixels.
// The quads are rebuilt only after a change; a glyph's size on screen is its share of the font
// texture times the screen size times the character size (the scale), so text scales with the
// resolution.
class CGfx2DText : public CGfx2DQuadElement {
public:
    // Alignments: where the position lies on the text.
    static constexpr uint32_t kLeft = 1;
    static constexpr uint32_t kRight = 2;
    static constexpr uint32_t kCentre = 3;
    // Glyph quads use 16-bit indices: four vertices per character.
    static constexpr uint32_t kMaxCharacters = 16383;

    explicit CGfx2DText(CGfxFont* font);
    ~CGfx2DText() override;

    float GetScaledHeight() override;
    float GetScaledWidth() override;
    void Rebuild() override;
    void Render() override;
    const char* GetText() override { return m_text.GetText(); }
    void SetText(const CGfxString& text) override;
    void ReleaseDeviceObjects() override;

    CGfxFont* GetFont() const { return m_font; }
    CGfxVertexBuffer* GetGlyphBuffer() const { return m_glyphBuffer.get(); }

private:
    // False for a font that cannot place glyphs (no texture size): such text draws nothing.
    bool FontUsable() const;
    // The font texture's size in pixels; false, as FontUsable(), for a font that cannot place
    // glyphs.
    bool FontTextureSize(float& width, float& height) const;
    uint32_t CharacterCount() const;

    CGfxFont* m_font;
    std::unique_ptr<CGfxVertexBuffer> m_glyphBuffer;
    CGfxString m_text;
    int32_t m_bufferVertices = -1;
    int32_t m_bufferTriangles = -1;
};
