/*
 * Rasterises a font with FreeType into one texture of glyph cells and describes those cells in a
 * script. RenderFont sets the cells in rows, has Blit store the coverage and then, if asked, runs
 * Outline, which reads that coverage back from the texture and so must come second. Codes stay
 * Windows-1252 bytes throughout; CodePointOf turns them into Unicode only to load a glyph or to
 * choose the demo codes.
 */
#include "data/generators/font_generator.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/classlib/text_encoding.h"

namespace datagen {

namespace {

constexpr int kGap = 2;  // empty pixels between cells, so filtering does not pull in neighbours

// Decodes the one to three UTF-8 bytes of the converted character. Byte 0x80, the euro sign,
// becomes E2 82 AC, and 0x2000 | 0x80 | 0x2C gives 0x20AC. Any other length gives 0.
char32_t CodePointOf(int code) {
    const std::string utf8 = platform::Cp1252ToUtf8(std::string(1, char(code)));
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    switch (utf8.size()) {
        case 1:
            return bytes[0];
        case 2:
            return char32_t(bytes[0] & 0x1F) << 6 | (bytes[1] & 0x3F);
        case 3:
            return char32_t(bytes[0] & 0x0F) << 12 | char32_t(bytes[1] & 0x3F) << 6 |
                   (bytes[2] & 0x3F);
        default:
            return 0;
    }
}

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

void Blit(const FT_Bitmap& bitmap, int x0, int y0, const FontGlyph& cell, platform::Image& out) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = x0 + int(column);
            const int y = y0 + int(row);
            // A bitmap may overhang its advance or the line; clipping to the cell keeps it out of
            // the neighbouring cells.
            if (x < cell.left || x >= cell.right || y < cell.top || y >= cell.bottom) {
                continue;
            }
            const uint8_t coverage = bitmap.buffer[row * bitmap.pitch + column];
            uint8_t* pixel = out.At(uint32_t(x), uint32_t(y));
            pixel[3] = std::max(pixel[3], coverage);
        }
    }
}

// How opaque the shadow beyond the solid rim starts; it fades out over as many pixels again.
constexpr float kHaloOpacity = 0.55f;

// The darkness of the outline at distance d from the ink: solid black up to the rim's width,
// then a shadow that fades out.
float OutlineProfile(float d, int width) {
    // With width 2 the rim ends at 2.5 pixels; d = 3 gives 0.55 * (1 - 0.5 / 3), about 0.46, and
    // the shadow reaches zero at 5.5.
    const float rim = float(width) + 0.5f;
    if (d <= rim) {
        return 1;
    }
    return std::max(0.0f, kHaloOpacity * (1 - (d - rim) / (float(width) + 1)));
}

// Darkens a rim of the given width round the ink of one cell, and a fading shadow beyond it: the
// rim takes its alpha from the nearest ink and black as its colour, the ink keeps white, so a
// text in any colour stands apart from a background of its own brightness or hue.
void Outline(const FontGlyph& cell, int width, platform::Image& out) {
    const int w = cell.right - cell.left;
    const int h = cell.bottom - cell.top;
    // A copy of the coverage, because the loop below overwrites alpha in place and would otherwise
    // take finished rim pixels for ink.
    std::vector<float> ink(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            ink[size_t(y * w + x)] =
                float(out.At(uint32_t(cell.left + x), uint32_t(cell.top + y))[3]) / 255;
        }
    }
    // The profile is zero from 2 * width + 1.5 on, so no whole-pixel offset beyond this reach
    // could contribute.
    const int reach = 2 * width + 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float border = 0;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                        continue;
                    }
                    border = std::max(border,
                                      ink[size_t(sy * w + sx)] *
                                          OutlineProfile(std::hypot(float(dx), float(dy)), width));
                }
            }
            const float own = ink[size_t(y * w + x)];
            const float alpha = std::max(own, border);
            uint8_t* pixel = out.At(uint32_t(cell.left + x), uint32_t(cell.top + y));
            // White ink over black, with the colour not multiplied by alpha: own = 0.5 beside full
            // ink gives alpha 1 and light 128. A clear pixel would divide by zero, so it is simply
            // white.
            const auto light = uint8_t(alpha > 0 ? std::lround(255 * own / alpha) : 255);
            pixel[0] = pixel[1] = pixel[2] = light;
            pixel[3] = uint8_t(std::lround(255 * alpha));
        }
    }
}

}  // namespace

std::vector<int> DemoFontCodes() {
    std::vector<int> codes;
    for (int code = 32; code <= 126; ++code) {
        codes.push_back(code);
    }
    for (int code = 128; code <= 255; ++code) {
        // Drops control codes and the 0 of a character that could not be decoded; 0xAD is the soft
        // hyphen, which normally stays invisible.
        if (CodePointOf(code) >= 0xA0 && code != 0xAD) {
            codes.push_back(code);
        }
    }
    return codes;
}

std::optional<RenderedFont> RenderFont(const std::string& fontFile, int pixelHeight,
                                       uint32_t textureSize, const std::vector<int>& codes,
                                       int outline) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        return std::nullopt;
    }
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), fontFile.c_str(), 0, &rawFace) != 0) {
        return std::nullopt;
    }
    // Declared after the library so that it is released first: FT_Done_FreeType also destroys the
    // library's faces, and FT_Done_Face must not follow it.
    std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);
    if (FT_Set_Pixel_Sizes(face.get(), 0, FT_UInt(pixelHeight)) != 0) {
        return std::nullopt;
    }
    // FreeType gives these metrics in 1/64 pixel, with the descender negative below the baseline;
    // the minus applies before the shift.
    const int ascender = int(face->size->metrics.ascender >> 6);
    const int descender = int(-face->size->metrics.descender >> 6);
    RenderedFont font;
    font.height = ascender + descender;
    font.texture = platform::Image(textureSize, textureSize);
    // The colour is white even where nothing is drawn, so filtering at a glyph's edge does not mix
    // in a dark tone.
    for (size_t i = 0; i < font.texture.pixels.size(); i += 4) {
        font.texture.pixels[i] = font.texture.pixels[i + 1] = font.texture.pixels[i + 2] = 255;
    }
    int x = kGap;
    int y = kGap;
    for (int code : codes) {
        if (FT_Load_Char(face.get(), CodePointOf(code), FT_LOAD_RENDER) != 0) {
            return std::nullopt;
        }
        const FT_GlyphSlot slot = face->glyph;
        const int advance = int(std::lround(slot->advance.x / 64.0));
        // A cell that would cross the right margin opens a new row. Once a row would cross the
        // bottom margin the whole call fails, so a caller never gets a font with glyphs left out.
        if (x + advance + kGap > int(textureSize)) {
            x = kGap;
            y += font.height + kGap;
        }
        if (y + font.height + kGap > int(textureSize)) {
            return std::nullopt;
        }
        const FontGlyph cell{code, x, y, x + advance, y + font.height, advance};
        // The baseline lies ascender pixels below the cell's top, and bitmap_top counts upwards
        // from it: with an ascender of 33 and a bitmap_top of 26 the bitmap starts 7 rows down.
        Blit(slot->bitmap, x + slot->bitmap_left, y + ascender - slot->bitmap_top, cell,
             font.texture);
        if (outline > 0) {
            Outline(cell, outline, font.texture);
        }
        font.glyphs.push_back(cell);
        x += advance + kGap;
    }
    return font;
}

std::string FontScript(const RenderedFont& font, const std::string& textureName) {
    const std::string size = std::to_string(font.texture.width);
    std::string text = "[ generated from " + std::string(kDemoFontFile) + " ]\n";
    text += "bitmap { name \"" + textureName + "\" map \"" + textureName + ".tga\" size " + size +
            " " + size + " minsize 64 64 }\n";
    text += "font {\n    height " + std::to_string(font.height) + "\n    texturesize " + size +
            "\n    surface { texture \"" + textureName + "\" }\n";
    // Each rect holds code, left, top, right, bottom and advance; right and bottom are exclusive,
    // as in Blit.
    for (const FontGlyph& glyph : font.glyphs) {
        text += "    rect " + std::to_string(glyph.code) + " " + std::to_string(glyph.left) + " " +
                std::to_string(glyph.top) + " " + std::to_string(glyph.right) + " " +
                std::to_string(glyph.bottom) + " " + std::to_string(glyph.advance) + "\n";
    }
    text += "}\n";
    return text;
}

}  // namespace datagen
