/*
 * Stores glyph metrics by character code and fills them from a script block. ReadFont walks the
 * tokens and passes values to the setters, which drop codes outside the tables. Text layout later
 * reads rectangles, advances and the texture size back, and draws with the material held here.
 */
#include "gfx/2d/font.h"

#include <algorithm>
#include <string>

#include "foundation/token_stream.h"
#include "gfx/resources/material.h"
#include "gfx/resources/material_reader.h"

namespace {

bool ValidCode(int code) {
    return code >= 0 && code < CGfxFont::kCodes;
}

// Sizes are never negative; a negative number in a script reads as 0.
uint32_t Size(const CGfxToken& token) {
    // Clamped before the conversion, since -1 would otherwise become 4294967295.
    return uint32_t(std::max(token.GetInt(), 0));
}

}  // namespace

CGfxFont::CGfxFont() : m_material(std::make_unique<CGfxMaterial>()) {
    SetFontModes(*m_material);
}

CGfxFont::~CGfxFont() = default;

// Applied to the initial material and again to each one that replaces it, so a script's surface
// block cannot change these modes. The lighting mode is not touched.
void CGfxFont::SetFontModes(CGfxMaterial& material) {
    CGfxRenderState& state = material.GetRenderState();
    state.blend = 1;
    state.cull = 2;
    state.alphaTest = 2;
    state.depth = 2;
    state.fog = 2;
}

void CGfxFont::SetTextureSize(uint32_t width, uint32_t height) {
    m_textureWidth = width;
    m_textureHeight = height;
}

void CGfxFont::GetTextureSize(uint32_t& width, uint32_t& height) const {
    width = m_textureWidth;
    height = m_textureHeight;
}

void CGfxFont::SetCharWidth(int code, uint32_t width) {
    if (ValidCode(code)) {
        m_widths[size_t(code)] = width;
    }
}

uint32_t CGfxFont::GetCharWidth(int code) const {
    return ValidCode(code) ? m_widths[size_t(code)] : 0;
}

void CGfxFont::SetGlyphRect(int code, float left, float top, float right, float bottom) {
    if (ValidCode(code)) {
        m_rects[size_t(code)] = {left, top, right, bottom};
    }
}

void CGfxFont::GetGlyphRect(int code, float& left, float& top, float& right, float& bottom) const {
    // An unknown or unset code yields an all-zero rectangle, which makes a quad without area.
    const Rect rect = ValidCode(code) ? m_rects[size_t(code)] : Rect{};
    left = rect.left;
    top = rect.top;
    right = rect.right;
    bottom = rect.bottom;
}

void CGfxFont::SetMaterial(CGfxMaterial* material) {
    // Ownership passes to the font and the previous material is deleted; null leaves the font with
    // none, which the text's Render allows for.
    m_material.reset(material);
    if (m_material) {
        SetFontModes(*m_material);
    }
}

CGfxFont* ReadFont(CGfxTokenStream& stream) {
    CGfxToken token;
    // This token is consumed even when it is not a block begin and the function returns null.
    stream.Next(token);
    if (token.GetType() != CGfxToken::kBlockBegin) {
        return nullptr;
    }
    // The caller receives ownership of the font.
    auto* font = new CGfxFont;
    for (stream.Next(token); token.GetType() != CGfxToken::kBlockEnd; stream.Next(token)) {
        if (token.GetType() != CGfxToken::kText) {
            continue;
        }
        const std::string word = token.GetString();
        if (word == "height") {
            stream.Next(token);
            font->SetHeight(Size(token));
        } else if (word == "texturesize") {
            stream.Next(token);
            const uint32_t size = Size(token);
            font->SetTextureSize(size, size);
        } else if (word == "surface") {
            // ReadMaterial has to consume its whole block, or that block's end would also end the
            // font. When it returns null, the font keeps the material it has.
            if (CGfxMaterial* material = ReadMaterial(stream)) {
                font->SetMaterial(material);
            }
        } else if (word == "rect") {
            // "rect 65 10 20 26 44 17" gives code 65 a glyph 16 wide and 24 high at (10, 20), with
            // an advance of 17.
            int values[6];
            for (int& value : values) {
                stream.Next(token);
                value = token.GetInt();
            }
            values[5] = std::max(values[5], 0);
            // SetCharWidth and SetGlyphRect refuse a code outside 0..255.
            font->SetCharWidth(values[0], uint32_t(values[5]));
            font->SetGlyphRect(values[0], float(values[1]), float(values[2]), float(values[3]),
                               float(values[4]));
        }
    }
    return font;
}
