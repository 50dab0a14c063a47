#pragma once

#include <array>
#include <cstdint>
#include <memory>

class CGfxMaterial;
class CGfxTokenStream;

// A bitmap font: one texture holding every glyph, a rectangle and an advance width per
// Windows-1252 character code, a line height, and the material that draws the glyphs. All sizes
// are texture pixels; everything starts at zero until a "font" block sets it.
class CGfxFont {
public:
    static constexpr int kCodes = 256;

    CGfxFont();
    virtual ~CGfxFont();
    CGfxFont(const CGfxFont&) = delete;
    CGfxFont& operator=(const CGfxFont&) = delete;

    void SetHeight(uint32_t height) { m_height = height; }
    uint32_t GetHeight() const { return m_height; }
    void SetTextureSize(uint32_t width, uint32_t height);
    void GetTextureSize(uint32_t& width, uint32_t& height) const;
    // Codes outside 0..255 are refused (set nothing, read as zero).
    void SetCharWidth(int code, uint32_t width);
    uint32_t GetCharWidth(int code) const;
    void SetGlyphRect(int code, float left, float top, float right, float bottom);
    void GetGlyphRect(int code, float& left, float& top, float& right, float& bottom) const;
    // Takes the material and gives it the font's own render modes, whatever the block said.
    void SetMaterial(CGfxMaterial* material);
    CGfxMaterial* GetMaterial() const { return m_material.get(); }

private:
    struct Rect {
        float left = 0, top = 0, right = 0, bottom = 0;
    };

    static void SetFontModes(CGfxMaterial& material);

    uint32_t m_height = 0;
    std::array<uint32_t, kCodes> m_widths{};
    uint32_t m_textureWidth = 0;
    uint32_t m_textureHeight = 0;
    std::array<Rect, kCodes> m_rects{};
    std::unique_ptr<CGfxMaterial> m_material;
};

// Reads a "font" block from the stream, right after the word: null when no block begins there.
// Words: "height" n, "texturesize" n (square), "surface" and a material block, "rect" code left
// top right bottom advance (all truncated to integers); other words are skipped.
CGfxFont* ReadFont(CGfxTokenStream& stream);
