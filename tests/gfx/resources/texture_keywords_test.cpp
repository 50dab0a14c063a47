// The script processor's "bitmap" and "font" built-ins, and the generated demo font script.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/generators/font_generator.h"
#include "foundation/gfx_script.h"
#include "foundation/script_keywords.h"
#include "gfx/2d/font.h"
#include "gfx/effects/effect_keywords.h"
#include "gfx/resources/animation_data.h"
#include "gfx/resources/bitmap_info.h"
#include "gfx/resources/material.h"
#include "gfx/resources/texture.h"
#include "tests/gfx/texture_test_support.h"

namespace {

class TextureKeywords : public TextureEngineTest {
protected:
    // Stores the text under the extension that scripts have on disk, so a test can run it by its
    // bare name.
    void AddScript(const std::string& name, const std::string& text) {
        AddFile(name + ".scriptt", std::vector<uint8_t>(text.begin(), text.end()));
    }
};

TEST_F(TextureKeywords, BitmapBlocksReachTheResourceManager) {
    // Covers three rules at once: names match whatever their case, so the second block is a
    // duplicate and the first one stays; a statement without braces registers nothing; and parsing
    // goes on after it to reach the last block.
    AddScript("kw_bitmaps",
              "bitmap { name \"Rock\" map \"rock.tga\" size 64 32 }\n"
              "bitmap { name \"rock\" map \"other.tga\" }\n"
              "bitmap name \"lost\"\n"
              "bitmap { name \"grass\" map \"grass.tga\" }\n");
    CGfxScript script;
    script.ProcessScript("kw_bitmaps");
    CGfxBitmapInfo* rock = Manager().FindBitmapInfo("rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_STREQ(rock->GetImageFile().GetText(), "rock.tga");
    EXPECT_NE(Manager().FindBitmapInfo("grass"), nullptr);
    EXPECT_EQ(Manager().FindBitmapInfo("lost"), nullptr);
    EXPECT_EQ(script.GetFont(), nullptr);
}

TEST_F(TextureKeywords, FontBlockBecomesTheScriptsLastFont) {
    // The numbers after `rect` are the character code, the four edges of the glyph and its width,
    // so code 65 is 5 wide.
    AddScript("kw_font",
              "font { height 12 texturesize 128 surface { texture \"F\" } rect 65 1 2 3 4 5 }\n");
    CGfxScript script;
    script.ProcessScript("kw_font");
    // Taking the font moves ownership to the caller, who must delete it; GetFont only lends it.
    std::unique_ptr<CGfxFont> font(script.TakeFont());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetHeight(), 12u);
    EXPECT_EQ(font->GetCharWidth(65), 5u);
    // The texture name was written as "F" and is lowered on the way in.
    EXPECT_STREQ(font->GetMaterial()->GetTextureStages().GetTexture(0)->GetName().GetText(), "f");
}

TEST_F(TextureKeywords, AFontIsFreedUnlessACallerTakesIt) {
    AddScript("kw_two_fonts", "font { height 10 } font { height 14 }\n");
    AddScript("kw_no_font", "ambient 1 1 1\n");
    // The nested script leaves a font of height 14 before this script's own block of height 9, and
    // the later one must win.
    AddScript("kw_level", "process kw_two_fonts font { height 9 } ambient 1 1 1\n");
    {
        // Like a level script nobody takes a font from: the replaced font, the nested script's
        // fonts and the last one all go with the script object (LeakSanitizer checks).
        CGfxScript level;
        level.ProcessScript("kw_level");
        ASSERT_NE(level.GetFont(), nullptr);
        EXPECT_EQ(level.GetFont()->GetHeight(), 9u);
    }
    CGfxScript script;
    script.ProcessScript("kw_two_fonts");
    std::unique_ptr<CGfxFont> kept(script.TakeFont());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetHeight(), 14u);
    // The script gives up its pointer when the font is taken, which prevents a second delete when
    // the script is destroyed.
    EXPECT_EQ(script.GetFont(), nullptr);
    // Later runs, with a font or without, leave the taken font alone.
    script.ProcessScript("kw_no_font");
    script.ProcessScript("kw_two_fonts");
    EXPECT_EQ(kept->GetHeight(), 14u);
    // This is a new font that the script owns, equal in height to the kept one but a separate
    // object.
    EXPECT_EQ(script.GetFont()->GetHeight(), 14u);
}

TEST_F(TextureKeywords, GeneratedDemoFontLoads) {
    const auto rendered =
        datagen::RenderFont(datagen::kDemoFontFile, datagen::kDemoFontPixels,
                            datagen::kDemoFontTextureSize, datagen::DemoFontCodes());
    // Rendering can fail, and the result is dereferenced from here on.
    ASSERT_TRUE(rendered);
    AddScript("kw_unreal_font", datagen::FontScript(*rendered, "unreal_font"));
    CGfxScript script;
    script.ProcessScript("kw_unreal_font");
    std::unique_ptr<CGfxFont> font(script.TakeFont());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetHeight(), uint32_t(rendered->height));
    uint32_t tw = 0, th = 0;
    font->GetTextureSize(tw, th);
    EXPECT_EQ(tw, datagen::kDemoFontTextureSize);
    for (const auto& glyph : rendered->glyphs) {
        float l, t, r, b;
        font->GetGlyphRect(glyph.code, l, t, r, b);
        // Stops at the first glyph that differs, rather than repeating the failure for every code.
        ASSERT_EQ(l, float(glyph.left)) << glyph.code;
        ASSERT_EQ(b, float(glyph.bottom)) << glyph.code;
        ASSERT_EQ(font->GetCharWidth(glyph.code), uint32_t(glyph.advance)) << glyph.code;
    }
    // The generated script also holds a bitmap block for the font's texture, not just the font.
    ASSERT_NE(Manager().FindBitmapInfo("unreal_font"), nullptr);
    CGfxTexture* texture = font->GetMaterial()->GetTextureStages().GetTexture(0);
    EXPECT_STREQ(texture->GetName().GetText(), "unreal_font");
    // No image was added for the texture, so exactly this one message is expected; any other would
    // point to a problem in the script.
    EXPECT_EQ(CapturedMessages::Texts(),
              std::vector<std::string>{"Texture unreal_font needs conversion."});
}

}  // namespace

namespace {

// Adds the effect keywords on top of the texture fixture, because creating an animation runs a
// script that needs the `animationdata` block.
class AnimationResources : public TextureKeywords {
protected:
    void SetUp() override {
        TextureKeywords::SetUp();
        RegisterEffectKeywords();
    }
};

TEST_F(AnimationResources, ScriptBuildsTheSetOnceUnderTheRequestedName) {
    AddScript("anim_walk", "animationdata { name \"other\" action 0 1 2 100 }\n");
    // Starts with the opposite of the expected value, so the check proves that the call wrote it.
    bool found = true;
    CGfxAnimationData* walk = Manager().CreateAnimation("anim_walk", &found);
    ASSERT_NE(walk, nullptr);
    EXPECT_FALSE(found);
    // The requested name replaces the "other" of the block, otherwise the second request could not
    // find the set again.
    EXPECT_STREQ(walk->GetName().GetName(), "anim_walk");
    // The one reference is the manager's; a caller that keeps the set must add its own.
    EXPECT_EQ(walk->GetRefCount(), 1);
    EXPECT_EQ(Manager().CreateAnimation("anim_walk", &found), walk);
    EXPECT_TRUE(found);
}

TEST_F(AnimationResources, ScriptWithoutSetKeepsNothing) {
    AddScript("anim_none", "bitmap { name \"x\" }\n");
    EXPECT_EQ(Manager().CreateAnimation("anim_none"), nullptr);
    // The failed request must not leave an empty entry that a later lookup would return.
    EXPECT_TRUE(Manager().GetAnimations().empty());
}

TEST_F(AnimationResources, ScriptAskingForItsOwnSetGetsNothing) {
    AddScript("anim_self", "weather \"x\" animationdata { action 0 1 1 10 }\n");
    // A non-null marker that is never dereferenced: it turns null only if the handler ran and its
    // request was refused.
    CGfxAnimationData* inner = reinterpret_cast<CGfxAnimationData*>(1);
    RegisterScriptKeyword("weather", [&](CGfxScript&, CGfxTokenStream& stream) {
        // Consumes the quoted name, which would otherwise stay in the stream for the script to
        // read as its next word.
        ReadScriptName(stream);
        // Asks for the set whose script is still running. Without a refusal this would run the
        // same script again and recurse without end.
        inner = Manager().CreateAnimation("anim_self");
    });
    CGfxAnimationData* outer = Manager().CreateAnimation("anim_self");
    // The handler refers to locals of this test, so it has to go before they do.
    UnregisterScriptKeyword("weather");
    EXPECT_EQ(inner, nullptr);
    ASSERT_NE(outer, nullptr);
    // The refused inner request added no second entry.
    EXPECT_EQ(Manager().GetAnimations().size(), 1u);
}

}  // namespace
