// The "bitmap", "surface" and "font" blocks, read from compiled script text.
#include <gtest/gtest.h>

#include <memory>

#include "gfx/2d/font.h"
#include "gfx/resources/bitmap_info.h"
#include "gfx/resources/material.h"
#include "gfx/resources/texture.h"
#include "gfx/scene/surface.h"
#include "tests/gfx/texture_test_support.h"

namespace {

struct BitmapCase {
    const char* text;
    const char* name;
    const char* map;
    const char* alphaMap;
    uint32_t width, height, minWidth, minHeight;
    uint32_t alphaQuality;
    uint8_t hasAlphaMap;
};

// Each row starts from the same defaults, 256 by 256 with a minimum of 2 by 2, and changes only
// what its words name. Names are lowered while file names keep their case, as "Tree" and
// "Tree.TGA" show. Fractions are cut off, not rounded: 100.9 gives 100. Once alphaquality is 0, a
// later 2 does not raise it again.
TEST(BitmapBlock, WordsAndTheirValues) {
    const BitmapCase cases[] = {
        {"bitmap { }", "", "", "", 256, 256, 2, 2, 1, 0},
        {"bitmap { name \"Tree\" map \"Tree.TGA\" }", "tree", "Tree.TGA", "", 256, 256, 2, 2, 1, 0},
        {"bitmap { alphamap \"a.tga\" }", "", "", "a.tga", 256, 256, 2, 2, 1, 1},
        {"bitmap { size 512 128 minsize 16 8 }", "", "", "", 512, 128, 16, 8, 1, 0},
        {"bitmap { dim 64 32 mindim 4 4 }", "", "", "", 64, 32, 4, 4, 1, 0},
        {"bitmap { size 100.9 7.5 }", "", "", "", 100, 7, 2, 2, 1, 0},
        {"bitmap { alphaquality 0 }", "", "", "", 256, 256, 2, 2, 0, 0},
        {"bitmap { alphaquality 0 alphaquality 2 }", "", "", "", 256, 256, 2, 2, 0, 0},
        {"bitmap { colour 5 name \"x\" 17 }", "x", "", "", 256, 256, 2, 2, 1, 0},
        // Sides are clamped to 1..4096.
        {"bitmap { size 0 -5 minsize 9000 5000 }", "", "", "", 1, 1, 4096, 4096, 1, 0},
        // A number where a name is expected gives the empty name.
        {"bitmap { name 12 }", "", "", "", 256, 256, 2, 2, 1, 0},
    };
    for (const BitmapCase& c : cases) {
        SCOPED_TRACE(c.text);
        // ReadBitmap hands over a raw pointer that the caller must free, so it goes straight into
        // a unique_ptr.
        std::unique_ptr<CGfxBitmapInfo> info(ReadBitmap(*AfterKeyword(std::string(c.text) + "\n")));
        ASSERT_TRUE(info);
        EXPECT_STREQ(info->GetName().GetText(), c.name);
        EXPECT_STREQ(info->GetImageFile().GetText(), c.map);
        EXPECT_STREQ(info->GetAlphaMapFile().GetText(), c.alphaMap);
        uint32_t w, h, mw, mh;
        info->GetSize(w, h);
        info->GetMinSize(mw, mh);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(mw, c.minWidth);
        EXPECT_EQ(mh, c.minHeight);
        EXPECT_EQ(info->GetAlphaQuality(), c.alphaQuality);
        EXPECT_EQ(info->HasAlphaMap(), c.hasAlphaMap);
    }
}

TEST(BitmapBlock, NoBlockBuildsNothingAndCutBlockEnds) {
    EXPECT_EQ(ReadBitmap(*AfterKeyword("bitmap name \"x\"\n")), nullptr);
    // The text stops after the first of the two size values, with no closing brace. The object is
    // still returned with the name read before the cut.
    std::unique_ptr<CGfxBitmapInfo> cut(ReadBitmap(*AfterKeyword("bitmap { name \"cut\" size 8")));
    ASSERT_TRUE(cut);
    EXPECT_STREQ(cut->GetName().GetText(), "cut");
}

// Surfaces name textures; without a file they stay without device texture (and say so once).
class SurfaceBlock : public TextureEngineTest {
protected:
    // Callers pass only what follows the keyword. Text after the closing brace may be included to
    // check that reading stops there.
    std::unique_ptr<CGfxSurface> Read(const std::string& text) {
        auto surface = std::make_unique<CGfxSurface>();
        surface->ReadBlock(*AfterKeyword("surface " + text + "\n"));
        return surface;
    }
    // An empty stage gives "(none)", so a missing texture shows up as a readable mismatch instead
    // of a null dereference.
    static std::string TextureName(CGfxMaterial* material, uint32_t stage) {
        CGfxTexture* texture = material->GetTextureStages().GetTexture(stage);
        return texture ? texture->GetName().GetText() : "(none)";
    }
};

TEST_F(SurfaceBlock, TextureAndDiffuse) {
    auto surface = Read("{ texture \"wall\" diffuse 1 0 0 }");
    ASSERT_EQ(surface->GetMaterialCount(), 1u);
    CGfxMaterial* material = surface->GetMaterial();
    EXPECT_EQ(TextureName(material, 0), "wall");
    EXPECT_EQ(material->GetTextureStages().GetCount(), 1u);
    // The three-value diffuse fills in an alpha of 1.
    EXPECT_EQ(material->GetColors().GetDiffuse(), (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_EQ(material->GetSetFlags(), 2u);
    EXPECT_EQ(material->GetPropertyFlags(), 7u);
}

// A block holding only subsurfaces yields exactly one material for each, with no extra one for the
// outer block, so index 0 is already the first subsurface. The texture after the closing brace
// belongs to neither.
TEST_F(SurfaceBlock, TwoSubsurfacesAndNoMainMaterial) {
    auto surface = Read(
        "{ subsurface { texture \"a\" } subsurface { diffuse_rgba 0 1 0 0.5 } }\n"
        "texture \"outside\"");
    ASSERT_EQ(surface->GetMaterialCount(), 2u);
    EXPECT_EQ(TextureName(surface->GetMaterialAt(0), 0), "a");
    EXPECT_EQ(surface->GetMaterialAt(1)->GetColors().GetDiffuse(),
              (std::array<float, 4>{0, 1, 0, 0.5f}));
    EXPECT_EQ(surface->GetMaterialAt(1)->GetTextureStages().GetCount(), 0u);
    EXPECT_EQ(surface->GetMaterialAt(2), nullptr);
}

// The first row gives the defaults, and each later row differs only where its statements act. Even
// an empty block yields one material. Three-value colours get alpha 1, while the _rgba forms keep
// the fourth number, as in emissive_rgba 1 0 0 0. The set flags are 2 in the rows that set a
// colour and 0 in the others; render state words alone leave them at 0.
TEST_F(SurfaceBlock, StatementTable) {
    struct Case {
        const char* block;
        uint32_t blend, cull, alphaTest;
        std::array<float, 4> diffuse, ambient, specular, emissive;
        float power;
        uint32_t setFlags;
    };
    const std::array<float, 4> white{1, 1, 1, 1};
    const std::array<float, 4> clear{0, 0, 0, 0};
    const Case cases[] = {
        {"{ }", 1, 2, 2, white, white, clear, clear, 0, 0},
        {"{ twosided }", 1, 3, 2, white, white, clear, clear, 0, 0},
        {"{ alphatest }", 1, 2, 1, white, white, clear, clear, 0, 0},
        {"{ backorder }", 1, 1, 2, white, white, clear, clear, 0, 0},
        {"{ add }", 2, 2, 2, white, white, clear, clear, 0, 0},
        {"{ emissive 0.5 0.5 0 specular 1 1 1 specularpower 20 }",
         1,
         2,
         2,
         white,
         white,
         {1, 1, 1, 1},
         {0.5f, 0.5f, 0, 1},
         20,
         2},
        {"{ ambient_rgba 0.1 0.2 0.3 0.4 emissive_rgba 1 0 0 0 specular_rgba 0 0 1 0.5 }",
         1,
         2,
         2,
         white,
         {0.1f, 0.2f, 0.3f, 0.4f},
         {0, 0, 1, 0.5f},
         {1, 0, 0, 0},
         0,
         2},
        // Unknown words and stray numbers are skipped; there is no three-value ambient.
        {"{ shiny 3 ambient 0 0 0 }", 1, 2, 2, white, white, clear, clear, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        auto surface = Read(c.block);
        ASSERT_EQ(surface->GetMaterialCount(), 1u);
        CGfxMaterial* material = surface->GetMaterial();
        const CGfxRenderState& state = material->GetRenderState();
        EXPECT_EQ(state.blend, c.blend);
        EXPECT_EQ(state.cull, c.cull);
        EXPECT_EQ(state.alphaTest, c.alphaTest);
        // Depth and fog are constants here because no statement in the table changes them.
        EXPECT_EQ(state.depth, 1u);
        EXPECT_EQ(state.fog, 1u);
        EXPECT_EQ(material->GetColors().GetDiffuse(), c.diffuse);
        EXPECT_EQ(material->GetColors().GetAmbient(), c.ambient);
        EXPECT_EQ(material->GetColors().GetSpecular(), c.specular);
        EXPECT_EQ(material->GetColors().GetEmissive(), c.emissive);
        EXPECT_EQ(material->GetColors().GetPower(), c.power);
        EXPECT_EQ(material->GetSetFlags(), c.setFlags);
    }
}

// Each texture statement takes the next stage, so the two names land in stages 0 and 1. The quoted
// "add" is used up as a name and must not switch the blend mode, which stays 1.
TEST_F(SurfaceBlock, TextureNamesAreLoweredAndMayLookLikeKeywords) {
    auto surface = Read("{ texture \"Wall_Big\" texture \"add\" }");
    CGfxMaterial* material = surface->GetMaterial();
    EXPECT_EQ(TextureName(material, 0), "wall_big");
    EXPECT_EQ(TextureName(material, 1), "add");
    EXPECT_EQ(material->GetRenderState().blend, 1u);
}

// Statements completed before the text runs out keep their effect although the closing brace is
// missing.
TEST_F(SurfaceBlock, BlockCutAtTheEndOfTheStream) {
    auto surface = Read("{ diffuse 0 0 1 twosided");
    ASSERT_EQ(surface->GetMaterialCount(), 1u);
    EXPECT_EQ(surface->GetMaterial()->GetColors().GetDiffuse(), (std::array<float, 4>{0, 0, 1, 1}));
    EXPECT_EQ(surface->GetMaterial()->GetRenderState().cull, 3u);
    // Here two blocks are open at the cut, and the unfinished subsurface still counts as the one
    // material.
    auto cutInSub = Read("{ subsurface { add ");
    EXPECT_EQ(cutInSub->GetMaterialCount(), 1u);
}

// A rect lists the character code, four edges and the advance. The single texturesize value sets
// both width and height.
TEST(FontBlock, RectsAndSizes) {
    std::unique_ptr<CGfxFont> font(ReadFont(*AfterKeyword(
        "font { height 20 texturesize 256 rect 65 10 20 30 40 12 rect 66 10.7 20 30 40 12.9\n"
        "rect 67 1 1 1 1 1 rect 67 5 6 7 8 9 rect 300 1 2 3 4 5 rect -1 1 2 3 4 5 }\n")));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetHeight(), 20u);
    uint32_t tw, th;
    font->GetTextureSize(tw, th);
    EXPECT_EQ(tw, 256u);
    EXPECT_EQ(th, 256u);
    struct Case {
        int code;
        float l, t, r, b;
        uint32_t advance;
    };
    // Two codes guard against wrapping to eight bits: 300 would land on 44 and -1 on 255. Both
    // stay zero, so an out-of-range rect must be dropped rather than stored under another
    // character.
    const Case cases[] = {
        {65, 10, 20, 30, 40, 12}, {66, 10, 20, 30, 40, 12},  // truncated
        {67, 5, 6, 7, 8, 9},                                 // the second rect replaces the first
        {300, 0, 0, 0, 0, 0},                                // refused
        {44, 0, 0, 0, 0, 0},                                 // never defined: zero
        {255, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // These start without a value, so GetGlyphRect has to write all four, even for the refused
        // code 300.
        float l, t, r, b;
        font->GetGlyphRect(c.code, l, t, r, b);
        EXPECT_EQ(l, c.l);
        EXPECT_EQ(t, c.t);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(font->GetCharWidth(c.code), c.advance);
    }
}

TEST(FontBlock, FreshFontIsZeroAndNoBlockBuildsNothing) {
    CGfxFont font;
    // Starting at 1 shows that the getter really writes the zeros.
    uint32_t tw = 1, th = 1;
    font.GetTextureSize(tw, th);
    EXPECT_EQ(tw, 0u);
    EXPECT_EQ(th, 0u);
    EXPECT_EQ(font.GetHeight(), 0u);
    EXPECT_EQ(font.GetCharWidth('A'), 0u);
    EXPECT_EQ(ReadFont(*AfterKeyword("font height 3\n")), nullptr);
}

// This font block names a texture, so it runs on the same base fixture as the surface tests,
// unlike the font tests above, which name none.
class FontSurface : public TextureEngineTest {};

// The block tries every mode word from the surface table, plus an ambient colour, and none takes
// effect. Only the texture and the diffuse colour get through. Depth and fog are 2 here, where a
// plain surface has 1.
TEST_F(FontSurface, BlockCannotChangeTheFontModes) {
    std::unique_ptr<CGfxFont> font(ReadFont(*AfterKeyword(
        "font { surface { texture \"Glyphs\" add twosided backorder alphatest ambient_rgba 0 0 0 "
        "0 diffuse 1 0 0 } }\n")));
    ASSERT_TRUE(font);
    CGfxMaterial* material = font->GetMaterial();
    const CGfxRenderState& state = material->GetRenderState();
    EXPECT_EQ(state.blend, 1u);
    EXPECT_EQ(state.cull, 2u);
    EXPECT_EQ(state.alphaTest, 2u);
    EXPECT_EQ(state.depth, 2u);
    EXPECT_EQ(state.fog, 2u);
    EXPECT_EQ(material->GetColors().GetAmbient(), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(material->GetColors().GetDiffuse(), (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_STREQ(material->GetTextureStages().GetTexture(0)->GetName().GetText(), "glyphs");
}

}  // namespace
