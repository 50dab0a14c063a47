#include "data/generators/font_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

class DemoFont : public testing::Test {
protected:
    static void SetUpTestSuite() {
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

TEST(FontScript, WritesBitmapAndRects) {
    datagen::RenderedFont font;
    font.texture = platform::Image(256, 256);
    font.height = 20;
    font.glyphs = {{65, 10, 20, 30, 40, 12}};
    const std::string script = datagen::FontScript(font, "unreal_font");
    EXPECT_NE(script.find("bitmap { name \"unreal_font\" map \"unreal_font.tga\" size 256 256"),
              std::string::npos);
    EXPECT_NE(script.find("texturesize 256"), std::string::npos);
    EXPECT_NE(script.find("rect 65 10 20 30 40 12\n"), std::string::npos);
}

}  // namespace
