/*
 * Draws the interface pictures by formula at whatever size is asked. GuiBitmap picks the way by
 * name: the menu titles are composed as a whole picture, HudBitmap gets the next chance, and the
 * rest are small shaders that Shade runs once per pixel. MenuTitles works in two passes, since its
 * outline needs the finished letter coverage from TitleText around each pixel. Shaders see only
 * fractions of the picture, so their shapes stretch with it.
 */
#include "data/generators/gui_bitmaps.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "data/generators/font_generator.h"

namespace datagen {

namespace {

using Shader = std::function<void(float u, float v, uint8_t* pixel)>;

void SetPixel(uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    pixel[0] = r;
    pixel[1] = g;
    pixel[2] = b;
    pixel[3] = a;
}

// Calls the shader with every pixel centre in fractions of the picture.
platform::Image Shade(uint32_t width, uint32_t height, const Shader& shader) {
    platform::Image image(width, height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // The half-pixel offset keeps u and v strictly between 0 and 1 and symmetric about the
            // middle: a width of 4 gives u = 0.125, 0.375, 0.625 and 0.875.
            shader((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height),
                   image.At(x, y));
        }
    }
    return image;
}

// Each title's coverage (0..1 per pixel), centred in its strip, with how far down its line each
// pixel lies (0 at the top of the letters, 1 at their foot).
struct TitleCoverage {
    std::vector<float> coverage;
    std::vector<float> down;
};

TitleCoverage TitleText(uint32_t width, uint32_t height) {
    TitleCoverage text{std::vector<float>(size_t(width) * height, 0.0f),
                       std::vector<float>(size_t(width) * height, 0.0f)};
    std::vector<int> codes;
    for (const TitleStrip& strip : MenuTitleStrips()) {
        for (const char* c = strip.text; *c != 0; ++c) {
            codes.push_back(static_cast<unsigned char>(*c));
        }
    }
    // Sorting brings repeated letters together for unique, so each takes only one cell of the font
    // texture.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    const auto font = RenderFont(kDemoFontFile, 64, 512, codes);
    // Without a font the coverage stays zero, and MenuTitles then returns a fully transparent
    // picture instead of failing.
    if (!font) {
        return text;
    }
    std::map<int, FontGlyph> glyphs;
    for (const FontGlyph& glyph : font->glyphs) {
        glyphs[glyph.code] = glyph;
    }
    for (const TitleStrip& strip : MenuTitleStrips()) {
        const float stripTop = strip.top * float(height);
        const float stripHeight = (strip.bottom - strip.top) * float(height);
        // The line takes 74 % of the strip, with 12 % above it and 14 % left below. In a picture
        // 256 pixels high the first strip has 41 rows, so its line is about 30 high.
        const float scale = stripHeight * 0.74f / float(font->height);
        float textWidth = 0;
        for (const char* c = strip.text; *c != 0; ++c) {
            textWidth += float(glyphs[static_cast<unsigned char>(*c)].advance) * scale;
        }
        float penX = (float(width) - textWidth) / 2;
        const float penY = stripTop + stripHeight * 0.12f;
        for (const char* c = strip.text; *c != 0; ++c) {
            // The map holds every character looked up here, because the codes were gathered from
            // the same strips.
            const FontGlyph& glyph = glyphs[static_cast<unsigned char>(*c)];
            const int w = int(float(glyph.right - glyph.left) * scale);
            const int h = int(float(glyph.bottom - glyph.top) * scale);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // penX keeps its fraction from letter to letter and is cut to a whole pixel
                    // only here, so rounding errors do not add up along the title.
                    const int tx = int(penX) + x;
                    const int ty = int(penY) + y;
                    if (tx < 0 || ty < 0 || tx >= int(width) || ty >= int(height)) {
                        continue;
                    }
                    // Takes the nearest texel. Since x < w, x / scale stays below the glyph's
                    // width, and no read leaves its cell.
                    const auto sx = uint32_t(glyph.left + int(float(x) / scale));
                    const auto sy = uint32_t(glyph.top + int(float(y) / scale));
                    const size_t at = size_t(ty) * width + size_t(tx);
                    // Plain assignment is enough: a cell is as wide as its advance, so
                    // neighbouring letters do not overlap.
                    text.coverage[at] = font->texture.At(sx, sy)[3] / 255.0f;
                    text.down[at] = float(y) / float(std::max(h, 1));
                }
            }
            penX += float(glyph.advance) * scale;
        }
    }
    return text;
}

// Light gold letters, shaded downwards, in a dark brown outline three pixels wide, on a clear
// ground: legible over the border's wood and over the scene alike.
platform::Image MenuTitles(uint32_t width, uint32_t height) {
    const TitleCoverage text = TitleText(width, height);
    platform::Image image(width, height);
    constexpr int kOutline = 3;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            float outline = 0;
            for (int dy = -kOutline; dy <= kOutline; ++dy) {
                for (int dx = -kOutline; dx <= kOutline; ++dx) {
                    const int sx = int(x) + dx;
                    const int sy = int(y) + dy;
                    // The limit of 10 instead of 9 rounds the disc: offset (3, 1) is in, (3, 2)
                    // with 13 is out. Offset (0, 0) always counts, so outline is never below fill.
                    if (sx < 0 || sy < 0 || sx >= int(width) || sy >= int(height) ||
                        dx * dx + dy * dy > kOutline * kOutline + 1) {
                        continue;
                    }
                    outline = std::max(outline, text.coverage[size_t(sy) * width + size_t(sx)]);
                }
            }
            const size_t at = size_t(y) * width + x;
            const float fill = text.coverage[at];
            // Letters darken to 70 % at the foot: with full coverage the colour runs from (255,
            // 226, 150) at the top towards (178, 158, 105). Where fill is zero the outline's brown
            // (40, 22, 8) remains.
            const float shade = 1.0f - 0.3f * text.down[at];
            const float r = 40 + (255 * shade - 40) * fill;
            const float g = 22 + (226 * shade - 22) * fill;
            const float b = 8 + (150 * shade - 8) * fill;
            SetPixel(image.At(x, y), uint8_t(r), uint8_t(g), uint8_t(b),
                     uint8_t(255 * std::max(outline, fill)));
        }
    }
    return image;
}

// A carved frame around a clear middle: the menus' full-screen border.
void Border(float u, float v, uint8_t* pixel) {
    // Distance to the nearest side, as a fraction of the picture; the frame is therefore wider in
    // pixels along the longer dimension.
    const float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
    if (edge > 0.08f) {
        SetPixel(pixel, 0, 0, 0, 0);
        return;
    }
    // Peaks at 1 halfway through the frame (edge = 0.04) and falls to 0 at both rims, which makes
    // the wood look rounded.
    const float ridge = 1.0f - std::fabs(edge / 0.08f - 0.5f) * 2;
    SetPixel(pixel, uint8_t(90 + 120 * ridge), uint8_t(60 + 90 * ridge), uint8_t(20 + 40 * ridge),
             255);
}

// The slider and load bar is cut from the middle band (0.4 to 0.6): green into yellow.
void ProgressBar(float u, float v, uint8_t* pixel) {
    if (v < 0.4f || v > 0.6f) {
        SetPixel(pixel, 0, 0, 0, 0);
        return;
    }
    // Is 1 on the centre line and 0.4 at the band's edges, so green goes from 250 down to 190 and
    // stays within a byte.
    const float glow = 1.0f - std::fabs(v - 0.5f) * 6;
    SetPixel(pixel, uint8_t(60 + 195 * u), uint8_t(150 + 100 * glow), 40, 230);
}

// A white triangle pointing left or right, tinted by the list box's arrow colour.
Shader Arrow(bool right) {
    return [right](float u, float v, uint8_t* pixel) {
        const float along = right ? u : 1 - u;  // 0 at the base, 1 at the tip
        // The half height shrinks linearly towards the tip: about 0.36 at along = 0.15 and 0.04 at
        // 0.9, where the cut leaves a slightly blunt point.
        const float half = 0.42f * (1 - along);
        const bool inside = along > 0.15f && along < 0.9f && std::fabs(v - 0.5f) < half;
        // Clear pixels stay white as well, so filtering does not darken the triangle's edge.
        SetPixel(pixel, 255, 255, 255, inside ? 255 : 0);
    };
}

// Whether (u, v) lies in the triangle a, b, c (either winding).
bool InTriangle(float u, float v, const float (&a)[2], const float (&b)[2], const float (&c)[2]) {
    // The sign tells on which side of the line from p to q the point lies. Inside, all three signs
    // agree, whichever way the corners run; zero counts for both, so the edges belong to the
    // triangle.
    const auto side = [u, v](const float(&p)[2], const float(&q)[2]) {
        return (q[0] - p[0]) * (v - p[1]) - (q[1] - p[1]) * (u - p[0]);
    };
    const float ab = side(a, b);
    const float bc = side(b, c);
    const float ca = side(c, a);
    return (ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0);
}

// An arrow pointer of the given colour with a dark rim, its tip in the top-left corner.
void Pointer(float u, float v, uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b) {
    static constexpr float kTip[2] = {0.04f, 0.03f};
    static constexpr float kFoot[2] = {0.04f, 0.85f};
    static constexpr float kWing[2] = {0.62f, 0.62f};
    // The rim's tip lies above the picture, so the dark edge is cut off by the top border.
    static constexpr float kRimTip[2] = {0.0f, -0.04f};
    static constexpr float kRimFoot[2] = {0.0f, 0.95f};
    static constexpr float kRimWing[2] = {0.74f, 0.68f};
    // The inner triangle is tested first, because the rim triangle contains it and would otherwise
    // cover it.
    if (InTriangle(u, v, kTip, kFoot, kWing)) {
        SetPixel(pixel, r, g, b, 255);
    } else if (InTriangle(u, v, kRimTip, kRimFoot, kRimWing)) {
        SetPixel(pixel, 20, 20, 20, 255);
    } else {
        SetPixel(pixel, 0, 0, 0, 0);
    }
}

// The pointer white; red over a target.
void Cursor(float u, float v, uint8_t* pixel) {
    Pointer(u, v, pixel, 255, 255, 255);
}

// Uses the same shape as Cursor, so the tip stays in place when the pointer changes colour.
void CursorRed(float u, float v, uint8_t* pixel) {
    Pointer(u, v, pixel, 255, 60, 40);
}

}  // namespace

// The bounds are multiples of 1/256: in a picture 256 pixels high each strip has 41 rows with one
// free row before the next, as in 0 to 41 and 42 to 83. The list is static, so the returned
// reference stays valid.
const std::vector<TitleStrip>& MenuTitleStrips() {
    static const std::vector<TitleStrip> kStrips = {
        {"Character", 0.0f, 0.16015625f},     {"Main Menu", 0.1640625f, 0.32421875f},
        {"Arena", 0.328125f, 0.48828125f},    {"Options", 0.4921875f, 0.65234375f},
        {"Highscore", 0.65625f, 0.81640625f}, {"Really?", 0.8203125f, 0.98046875f},
    };
    return kStrips;
}

std::optional<platform::Image> GuiBitmap(const std::string& name, uint32_t width, uint32_t height) {
    if (name == "gui_menu_titles") {
        return MenuTitles(width, height);
    }
    if (auto hud = HudBitmap(name, width, height)) {
        return hud;
    }
    // Built on the first call that gets this far and then shared; Arrow is called once for each
    // direction, and its shader keeps the choice.
    static const std::map<std::string, Shader> kShaders = {
        {"gui_border", Border},
        {"gui_loadprogress", ProgressBar},
        {"menu_list_l", Arrow(false)},
        {"menu_list_r", Arrow(true)},
        {"cursor", Cursor},
        {"cursorred", CursorRed},
        {"mouse_bar0", [](float, float, uint8_t* p) { SetPixel(p, 70, 10, 10, 255); }},
        {"mouse_bar1",
         [](float, float v, uint8_t* p) { SetPixel(p, uint8_t(230 - 60 * v), 40, 30, 255); }},
    };
    // Names must match exactly; one that no branch knows gives nullopt, which leaves the decision
    // to the caller.
    const auto shader = kShaders.find(name);
    if (shader == kShaders.end()) {
        return std::nullopt;
    }
    return Shade(width, height, shader->second);
}

}  // namespace datagen
