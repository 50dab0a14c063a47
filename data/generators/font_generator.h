#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/image/image.h"

namespace datagen {

// The demo data's text font, rendered at build time from a font of the system.
constexpr const char* kDemoFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kDemoFontPixels = 36;
constexpr uint32_t kDemoFontTextureSize = 512;
// The dark rim round its letters, in texture pixels, so that texts read on any scene.
constexpr int kDemoFontOutline = 2;

struct FontGlyph {
    int code;  // Windows-1252 byte
    int left, top, right, bottom;
    int advance;
};

struct RenderedFont {
    platform::Image texture;  // white glyphs, any outline black; coverage in alpha
    int height = 0;           // line height in texture pixels
    std::vector<FontGlyph> glyphs;
};

// Codes 32-126 and every printable Windows-1252 letter and sign above them.
std::vector<int> DemoFontCodes();

// Renders the glyphs of the given codes into a square texture, one cell per glyph as wide as its
// advance and as tall as the line, each glyph with a black outline of the given width within its
// cell (0: none); nothing when the font cannot be read or the cells do not fit.
std::optional<RenderedFont> RenderFont(const std::string& fontFile, int pixelHeight,
                                       uint32_t textureSize, const std::vector<int>& codes,
                                       int outline = 0);

// The script text of a "bitmap" block for the texture and a "font" block with one "rect" per glyph.
std::string FontScript(const RenderedFont& font, const std::string& textureName);

}  // namespace datagen
