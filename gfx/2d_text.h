#pragma once

#include <cstdint>
#include <memory>

#include "foundation/gfx_string.h"
#include "gfx/2d_element.h"
#include "gfx/material.h"

class CGfxFont;
class CGfxVertexBuffer;

// One line of text drawn with a bitmap font, one textured quad per character in screen pixels.
// The quads are rebuilt only after a change; a glyph's size on screen is its share of the font
// texture times the screen size times the character size, so text scales with the resolution.
class CGfx2DText : public CGfx2DElement {
public:
    // Alignments: where the position lies on the text.
    static constexpr uint32_t kLeft = 1;
    static constexpr uint32_t kRight = 2;
    static constexpr uint32_t kCentre = 3;
    // Glyph quads use 16-bit indices: four vertices per character.
    static constexpr uint32_t kMaxCharacters = 16383;

    explicit CGfx2DText(CGfxFont* font);
    ~CGfx2DText() override;

    void SetPos(float x, float y) override;
    void GetPos(float& x, float& y) override;
    void SetType(uint32_t alignment) override;
    uint32_t GetType() override { return m_alignment; }
    CGfxMaterial* GetMaterial() override { return &m_material; }
    void SetColor(float r, float g, float b, float a) override;
    void GetColor(float& r, float& g, float& b, float& a) override;
    void SetScale(float w, float h) override;
    void GetScale(float& w, float& h) override;
    float GetScaledHeight() override;
    float GetScaledWidth() override;
    void Rebuild() override;
    void Render() override;
    const char* GetText() override { return m_text.GetText(); }
    void SetText(const CGfxString& text) override;
    void ReleaseDeviceObjects() override;

    CGfxFont* GetFont() const { return m_font; }
    CGfxVertexBuffer* GetGlyphBuffer() const { return m_glyphBuffer.get(); }
    bool IsDirty() const { return m_dirty; }

private:
    // False for a font that cannot place glyphs (no texture size): such text draws nothing.
    bool FontUsable() const;
    uint32_t CharacterCount() const;

    CGfxFont* m_font;
    std::unique_ptr<CGfxVertexBuffer> m_glyphBuffer;
    CGfxString m_text;
    int32_t m_bufferVertices = -1;
    int32_t m_bufferTriangles = -1;
    float m_x = 0;
    float m_y = 0;
    uint32_t m_alignment = kLeft;
    float m_widthFactor = 0.45f;
    float m_heightFactor = 0.6f;
    float m_r = 1;
    float m_g = 1;
    float m_b = 1;
    float m_a = 1;
    CGfxMaterial m_material;
    bool m_dirty = true;
};
