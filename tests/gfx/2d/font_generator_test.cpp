/*
 * Checks the bitmap font that the generator renders from the demo font file, and the script text
 * written for a font. The tests on the shared fixture read one rendering, made before the first of
 * them runs, and each asserts that it succeeded before touching its glyphs. They go from the glyph
 * codes to the cells in the texture and on to the alpha inside those cells. The outline test makes
 * two renderings of its own and compares them pixel by pixel, while the script test fills in a
 * font by hand and needs no font file.
 */
#include "data/generators/font_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

class DemoFont : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // A failed rendering leaves an empty optional behind a valid pointer, so the tests check
        // *font and not font.
        font = new std::optional<datagen::RenderedFont>(
            datagen::RenderFont(datagen::kDemoFontFile, datagen::kDemoFontPixels,
                                datagen::kDemoFontTextureSize, datagen::DemoFontCodes()));
    }
    static void TearDownTestSuite() { delete font; }
    static std::optional<datagen::RenderedFont>* font;
};

std::optional<datagen::RenderedFont>* DemoFont::font = nullptr;

TEST_F(DemoFont, CoversAsciiAndTheGameLetters) {
    ASSERT_TRUE(*font);
    std::set<int> codes;
    for (const auto& glyph : (*font)->glyphs) {
        codes.insert(glyph.code);
    }
    for (int code = 32; code <= 126; ++code) {
        EXPECT_TRUE(codes.count(code)) << code;
    }
    for (int code : {0xE4, 0xF6, 0xFC, 0xDF, 0xE9, 0xC4, 0xD6, 0xDC}) {  // ä ö ü ß é Ä Ö Ü
        EXPECT_TRUE(codes.count(code)) << code;
    }
}

TEST_F(DemoFont, CellsLieInsideTheTextureWithoutOverlap) {
    ASSERT_TRUE(*font);
    const auto& glyphs = (*font)->glyphs;
    const int size = int(datagen::kDemoFontTextureSize);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const auto& a = glyphs[i];
        EXPECT_GE(a.left, 0);
        EXPECT_GE(a.top, 0);
        // Right and bottom are exclusive, so a cell may end exactly at the texture size, and two
        // cells that share an edge count as apart below.
        EXPECT_LE(a.right, size);
        EXPECT_LE(a.bottom, size);
        EXPECT_EQ(a.bottom - a.top, (*font)->height);
        EXPECT_EQ(a.right - a.left, a.advance);
        for (size_t j = i + 1; j < glyphs.size(); ++j) {
            const auto& b = glyphs[j];
            const bool apart =
                a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
            EXPECT_TRUE(apart) << a.code << " and " << b.code;
        }
    }
}

TEST_F(DemoFont, LettersHaveInkAndTheSpaceHasNone) {
    ASSERT_TRUE(*font);
    // Sums the alpha bytes over the glyph's cell. The code passed in must have a glyph, as the
    // search result is used directly. A sum above 1000 takes at least four pixels' worth of full
    // alpha, since 3 * 255 is 765.
    auto ink = [&](int code) {
        const auto& glyphs = (*font)->glyphs;
        const auto glyph = std::find_if(glyphs.begin(), glyphs.end(),
                                        [code](const auto& g) { return g.code == code; });
        int sum = 0;
        for (int y = glyph->top; y < glyph->bottom; ++y) {
            for (int x = glyph->left; x < glyph->right; ++x) {
                sum += (*font)->texture.At(uint32_t(x), uint32_t(y))[3];
            }
        }
        return sum;
    };
    EXPECT_EQ(ink(' '), 0);
    EXPECT_GT(ink('A'), 1000);
    EXPECT_GT(ink(0xDF), 1000);
}

// The demo font's outline: round the white ink of an "O" lies a black rim, opaque enough to set
// the letter off from any background, while the middle of its stroke stays white and the hole
// in the middle stays clear.
TEST(FontOutline, RimsTheInkInBlackAndKeepsTheStrokeWhite) {
    const std::vector<int> codes = {'O'};
    const auto plain = datagen::RenderFont(datagen::kDemoFontFile, datagen::kDemoFontPixels,
                                           datagen::kDemoFontTextureSize, codes);
    const auto outlined =
        datagen::RenderFont(datagen::kDemoFontFile, datagen::kDemoFontPixels,
                            datagen::kDemoFontTextureSize, codes, datagen::kDemoFontOutline);
    ASSERT_TRUE(plain && outlined);
    const datagen::FontGlyph& cell = outlined->glyphs.front();
    int rim = 0, white = 0, clear = 0;
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x = cell.left; x < cell.right; ++x) {
            const uint8_t* before = plain->texture.At(uint32_t(x), uint32_t(y));
            const uint8_t* after = outlined->texture.At(uint32_t(x), uint32_t(y));
            // Fully opaque ink must stay white and opaque. Pixels that were empty and are now
            // strongly covered are the rim. Partly covered edge pixels mix both colours and are
            // left out of both counts.
            if (before[3] == 255) {
                EXPECT_EQ(after[0], 255) << x << "," << y;
                EXPECT_EQ(after[3], 255) << x << "," << y;
                ++white;
            } else if (before[3] == 0 && after[3] >= 160) {
                EXPECT_LE(after[0], 10) << x << "," << y;
                ++rim;
            }
        }
    }
    // The middle of the letter, its hole, is more than the rim's width from the ink.
    const int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
    clear = outlined->texture.At(uint32_t(cx), uint32_t(cy))[3];
    // The checks inside the loop pass if no pixel qualifies, so these counts prove that both
    // branches were reached often enough.
    EXPECT_GT(white, 100);
    EXPECT_GT(rim, 50);
    EXPECT_EQ(clear, 0);
}

TEST(FontScript, WritesBitmapAndRects) {
    datagen::RenderedFont font;
    font.texture = platform::Image(256, 256);
    font.height = 20;
    font.glyphs = {{65, 10, 20, 30, 40, 12}};
    const std::string script = datagen::FontScript(font, "unreal_font");
    EXPECT_NE(script.find("bitmap { name \"unreal_font\" map \"unreal_font.tga\" size 256 256"),
              std::string::npos);
    EXPECT_NE(script.find("texturesize 256"), std::string::npos);
    // The six values differ, so a swapped pair would show, and the newline rules out further
    // digits after the 12.
    EXPECT_NE(script.find("rect 65 10 20 30 40 12\n"), std::string::npos);
}

}  // namespace
