// Materials, sprites and text labels on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gfx/2d/2d_sprite.h"
#include "gfx/2d/2d_text.h"
#include "gfx/2d/font.h"
#include "gfx/device/dynamic_vertex_buffer.h"
#include "gfx/resources/material.h"
#include "gfx/resources/texture.h"
#include "tests/gfx/texture_test_support.h"

namespace {

// Mirrors the bytes that sprites and text write for each vertex: seven fields of four bytes, 28 in
// all. Vertices() copies raw memory into it, so field order and sizes must follow the real vertex
// layout.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

class TwoDTest : public TextureEngineTest {
protected:
    // Reads back what was written to the buffer on the recording device. The buffer must really be
    // a CGfxDynamicVertexBuffer, as the cast is unchecked. The vertex count comes from the byte
    // size, so 112 bytes give the four corners of a sprite.
    std::vector<ScreenVertex> Vertices(CGfxVertexBuffer* buffer) {
        auto* dynamic = static_cast<CGfxDynamicVertexBuffer*>(buffer);
        const auto* data = Device()->GetVertexData(dynamic->GetVertexBuffer());
        std::vector<ScreenVertex> vertices(data->size() / sizeof(ScreenVertex));
        std::memcpy(vertices.data(), data->data(), vertices.size() * sizeof(ScreenVertex));
        return vertices;
    }
    // Works like Vertices() for the index data, which is taken as 16-bit values; the byte size
    // must therefore be even.
    std::vector<uint16_t> Indices(CGfxVertexBuffer* buffer) {
        auto* dynamic = static_cast<CGfxDynamicVertexBuffer*>(buffer);
        const auto* data = Device()->GetIndexData(dynamic->GetIndexBuffer());
        std::vector<uint16_t> indices(data->size() / 2);
        std::memcpy(indices.data(), data->data(), data->size());
        return indices;
    }
    // Counts the calls that start with the prefix, since rfind from position 0 can match nowhere
    // else. The opening bracket matters: "SetTexture(" counts texture bindings alone, while
    // "SetTexture" also takes in "SetTextureStageState(".
    static size_t Count(const std::vector<std::string>& calls, const std::string& prefix) {
        return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.rfind(prefix, 0) == 0;
        }));
    }
};

// A material with n textures must switch off stage n, the first one it does not use. With no
// texture that is stage 0, and with two textures it is stage 2. Colour operation 1 is the value
// that ends the chain there.
TEST_F(TwoDTest, MaterialStagesEndTheChain) {
    struct Case {
        std::vector<std::string> textures;
        uint32_t disabledStage;
    };
    const Case cases[] = {{{}, 0}, {{"a"}, 1}, {{"a", "b"}, 2}};
    for (const Case& c : cases) {
        CGfxMaterial material;
        for (const auto& name : c.textures) {
            material.GetTextureStages().AddTexture(name.c_str());
        }
        // Drops the calls made while the textures were added, so that the counts below cover
        // Apply() alone.
        TakeCalls();
        material.Apply();
        const auto calls = TakeCalls();
        const std::string disable =
            "SetTextureStageState(" + std::to_string(c.disabledStage) + ", ColorOp, 1)";
        EXPECT_EQ(Count(calls, disable), 1u) << c.textures.size();
        EXPECT_EQ(Count(calls, "SetTexture("), c.textures.size());
        EXPECT_EQ(Count(calls, "SetMaterial()"), 1u);
    }
}

TEST_F(TwoDTest, MaterialSwitchesAndSharedTextures) {
    CGfxMaterial material;
    material.GetTextureStages().AddTexture("same");
    material.GetTextureStages().AddTexture("same");
    CGfxTexture* texture = material.GetTextureStages().GetTexture(0);
    EXPECT_EQ(texture, material.GetTextureStages().GetTexture(1));
    EXPECT_EQ(texture->GetRefCount(), 3);  // the manager's and one per stage
    // Two stages are already taken, so the eight further calls ask for ten in all; the count must
    // stop at eight.
    for (int i = 0; i < 8; ++i) {
        material.GetTextureStages().AddTexture("more");
    }
    EXPECT_EQ(material.GetTextureStages().GetCount(), 8u);
    // With both engine switches off, Apply() must leave textures and material alone. The prefixes
    // below have no bracket, so stage states count as well.
    m_engine.switchTexture = false;
    m_engine.switchMaterial = false;
    TakeCalls();
    material.Apply();
    const auto calls = TakeCalls();
    EXPECT_EQ(Count(calls, "SetTexture"), 0u);
    EXPECT_EQ(Count(calls, "SetMaterial"), 0u);
    // Clear() must give back the reference of each of the two stages, which takes the count from 3
    // to the manager's 1.
    material.GetTextureStages().Clear();
    EXPECT_EQ(texture->GetRefCount(), 1);
}

// The device gets at most 128 as the power: 500 arrives as 128, while 20 passes unchanged.
TEST_F(TwoDTest, MaterialPowerIsClampedForTheDevice) {
    CGfxMaterial material;
    material.GetColors().SetPower(500);
    material.Apply();
    EXPECT_EQ(Device()->GetMaterialValue().power, 128.0f);
    material.GetColors().SetPower(20);
    material.Apply();
    EXPECT_EQ(Device()->GetMaterialValue().power, 20.0f);
}

// Position and size are fractions of the screen and sx, sy scale the size. The last four fields
// are the expected edges in pixels on an 800 x 600 screen.
struct SpriteCase {
    const char* name;
    uint32_t type;
    float x, y, w, h, sx, sy;
    float left, top, right, bottom;
};

TEST_F(TwoDTest, SpriteQuadByLayoutType) {
    // In "centre scaled" the width is 0.1 * 2 * 800 = 160 and the height 0.1 * 600 = 60, so the
    // quad reaches 80 and 30 pixels to each side of (400, 300). For "top right" the position is
    // the right edge: 0.75 * 800 = 600, and a width of 400 puts the left edge at 200.
    const SpriteCase cases[] = {
        {"top left", 1, 0.25f, 0.5f, 0.5f, 0.25f, 1, 1, 200, 300, 600, 450},
        {"top right", 2, 0.75f, 0.5f, 0.5f, 0.25f, 1, 1, 200, 300, 600, 450},
        {"centre", 3, 0.5f, 0.5f, 0.5f, 0.5f, 1, 1, 200, 150, 600, 450},
        {"centre scaled", 3, 0.5f, 0.5f, 0.1f, 0.1f, 2, 1, 320, 270, 480, 330},
        {"scaled top left", 1, 0, 0, 0.25f, 0.25f, 2, 4, 0, 0, 400, 600},
        {"unknown type as top left", 7, 0.25f, 0.5f, 0.5f, 0.25f, 1, 1, 200, 300, 600, 450},
    };
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGfx2DSprite sprite;
        sprite.SetType(c.type);
        sprite.SetPos(c.x, c.y);
        sprite.SetSize(c.w, c.h);
        sprite.SetScale(c.sx, c.sy);
        sprite.SetUV(0.1f, 0.2f, 0.9f, 0.8f);
        sprite.SetColor(1, 0.5f, 0, 1);
        sprite.Render();
        const auto v = Vertices(sprite.GetVertexBuffer());
        ASSERT_EQ(v.size(), 4u);
        // The corners run from top left over top right and bottom right to bottom left; the
        // texture coordinates follow the same order.
        const float xs[4] = {c.left, c.right, c.right, c.left};
        const float ys[4] = {c.top, c.top, c.bottom, c.bottom};
        const float us[4] = {0.1f, 0.9f, 0.9f, 0.1f};
        const float vs[4] = {0.2f, 0.2f, 0.8f, 0.8f};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(v[i].x, xs[i], 1e-3) << i;
            EXPECT_NEAR(v[i].y, ys[i], 1e-3) << i;
            EXPECT_FLOAT_EQ(v[i].z, 0.001f);
            // The packed colour has alpha in the top byte, then red, green and blue. Green 0.5 *
            // 255 = 127.5 is cut to 127, which is 0x7F.
            EXPECT_EQ(v[i].color, 0xFFFF7F00u);
            EXPECT_FLOAT_EQ(v[i].u, us[i]);
            EXPECT_FLOAT_EQ(v[i].v, vs[i]);
        }
        // Two triangles share the diagonal from corner 0 to corner 2.
        EXPECT_EQ(Indices(sprite.GetVertexBuffer()), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    }
}

TEST_F(TwoDTest, SpriteRebuildsOnceAfterSeveralSetters) {
    CGfx2DSprite sprite;
    sprite.Render();
    sprite.SetPos(0.1f, 0.1f);
    sprite.SetSize(0.2f, 0.2f);
    sprite.SetColor(1, 1, 1, 0.5f);
    // The log is emptied after the setters, so the single lock belongs to the first Render()
    // below. The second one finds the sprite clean and just draws.
    TakeCalls();
    sprite.Render();
    sprite.Render();
    const auto calls = TakeCalls();
    EXPECT_EQ(Count(calls, "LockVertexBuffer"), 1u);
    EXPECT_EQ(Count(calls, "DrawIndexedPrimitive"), 2u);
}

// Hiding stops the draw call but not the rebuild: Render() still writes the changed vertices and
// clears the dirty flag.
TEST_F(TwoDTest, HiddenSpriteRebuildsButDrawsNothing) {
    CGfx2DSprite sprite;
    sprite.Render();
    sprite.SetPos(0.5f, 0.5f);
    sprite.Hide();
    TakeCalls();
    sprite.Render();
    const auto calls = TakeCalls();
    EXPECT_EQ(Count(calls, "LockVertexBuffer"), 1u);
    EXPECT_EQ(Count(calls, "DrawIndexedPrimitive"), 0u);
    EXPECT_FALSE(sprite.IsDirty());
}

// Closing the display must drop the sprite's buffer and mark the sprite dirty, since its vertices
// are in pixels of the old screen. After reopening at 1024 x 768, a size of 0.5 puts the bottom
// right corner, vertex 2, at (512, 384).
TEST_F(TwoDTest, DisplayCloseReleasesSpritesAndTheReopenRebuildsAtTheNewSize) {
    CGfx2DSprite sprite;
    sprite.SetSize(0.5f, 0.5f);
    sprite.Render();
    m_engine.GetDisplay()->Close();
    EXPECT_EQ(sprite.GetVertexBuffer(), nullptr);
    EXPECT_TRUE(sprite.IsDirty());
    m_engine.GetDisplay()->Close();  // closing twice is harmless
    ASSERT_TRUE(m_engine.GetDisplay()->CreateDevice(1, 1024, 768));
    sprite.Render();
    EXPECT_FLOAT_EQ(Vertices(sprite.GetVertexBuffer())[2].x, 512);
    EXPECT_FLOAT_EQ(Vertices(sprite.GetVertexBuffer())[2].y, 384);
}

TEST_F(TwoDTest, ElementListAndRemovalListener) {
    const size_t before = CGfx2DElement::GetElementList().size();
    std::vector<CGfx2DElement*> removed;
    CGfx2DElement::SetRemovalListener([&](CGfx2DElement* element) { removed.push_back(element); });
    {
        CGfx2DSprite sprite;
        EXPECT_EQ(CGfx2DElement::GetElementList().size(), before + 1);
        EXPECT_EQ(CGfx2DElement::GetElementList().back(), &sprite);
        EXPECT_EQ(sprite.GetDepth(), 0x0FFFFFFFu);
        float x, y;
        // A plain element counts too: it and the sprite both leave at the end of this block, which
        // makes the two removals expected below.
        CGfx2DElement base;
        base.GetPos(x, y);
        EXPECT_EQ(x, -1);
        EXPECT_EQ(base.GetText(), nullptr);
    }
    // The listener is shared by all elements and refers to the local vector, so it must be gone
    // before this test returns.
    CGfx2DElement::SetRemovalListener(nullptr);
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(CGfx2DElement::GetElementList().size(), before);
}

// A font whose glyph for code c sits at (c, 0)..(c + 8, 16) in a 256 x 256 texture.
std::unique_ptr<CGfxFont> TestFont() {
    auto font = std::make_unique<CGfxFont>();
    font->SetHeight(16);
    font->SetTextureSize(256, 256);
    for (int code = 0; code < 256; ++code) {
        // The modulo keeps the right edge at 255 or less, inside the texture. Codes from 248 on
        // start again at the left, so 252 lies at 4 to 12.
        font->SetGlyphRect(code, float(code % 248), 0, float(code % 248 + 8), 16);
        font->SetCharWidth(code, 10);
    }
    return font;
}

TEST_F(TwoDTest, TextQuadsForTwoCharactersInEachAlignment) {
    auto font = TestFont();
    // On 800 x 600: a glyph 8 wide is 8/256*800*0.45 = 11.25 px, 16 high is 16/256*600*0.6 = 22.5
    // px; the advance of 10 is 14.0625 px; the text is 28.125 px wide.
    struct Case {
        uint32_t alignment;
        float x0, y0;
    };
    // Alignment 1 starts the text at the position, 2 ends it there, and 3 centres it, moving it
    // back by half its width and up by half its height.
    const Case cases[] = {
        {1, 400, 300}, {2, 400 - 28.125f, 300}, {3, 400 - 14.0625f, 300 - 11.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        CGfx2DText text(font.get());
        text.SetText("AB");
        text.SetPos(0.5f, 0.5f);
        text.SetType(c.alignment);
        text.Render();
        const auto v = Vertices(text.GetGlyphBuffer());
        ASSERT_EQ(v.size(), 8u);
        // The second glyph starts one advance after the first, not at its right edge, which leaves
        // a gap of 14.0625 - 11.25 = 2.8125 pixels.
        const float xs[8] = {c.x0,
                             c.x0 + 11.25f,
                             c.x0 + 11.25f,
                             c.x0,
                             c.x0 + 14.0625f,
                             c.x0 + 14.0625f + 11.25f,
                             c.x0 + 14.0625f + 11.25f,
                             c.x0 + 14.0625f};
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(v[i].x, xs[i], 1e-3) << i;
            EXPECT_NEAR(v[i].y, (i % 4 < 2) ? c.y0 : c.y0 + 22.5f, 1e-3) << i;
            EXPECT_FLOAT_EQ(v[i].z, 0.005f);
        }
        EXPECT_FLOAT_EQ(v[0].u, 65 / 256.0f);
        // Vertex 5 is the top right corner of "B", code 66, whose cell ends at 66 + 8 = 74.
        EXPECT_FLOAT_EQ(v[5].u, 74 / 256.0f);
        EXPECT_FLOAT_EQ(v[6].v, 16 / 256.0f);
        EXPECT_EQ(Indices(text.GetGlyphBuffer()),
                  (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
        // The scaled size is a fraction of the screen, so the pixel sizes are divided by 800 and
        // 600.
        EXPECT_NEAR(text.GetScaledWidth(), 28.125f / 800, 1e-6);
        EXPECT_NEAR(text.GetScaledHeight(), 22.5f / 600, 1e-6);
    }
}

// Where char is signed, the byte 0xFC is negative. It must still select glyph 252 and not reach
// outside the table.
TEST_F(TwoDTest, HighBytesUseTheirOwnGlyph) {
    auto font = TestFont();
    CGfx2DText text(font.get());
    text.SetText("\xFC");
    text.Render();
    EXPECT_FLOAT_EQ(Vertices(text.GetGlyphBuffer())[0].u, (252 % 248) / 256.0f);
    font->SetGlyphRect(252, 100, 0, 108, 16);
    // The setter makes the text build its quads again, and these then take the changed rectangle.
    text.SetColor(1, 1, 1, 1);
    text.Render();
    EXPECT_FLOAT_EQ(Vertices(text.GetGlyphBuffer())[0].u, 100 / 256.0f);
}

TEST_F(TwoDTest, TextBufferIsReusedForTheSameLength) {
    auto font = TestFont();
    CGfx2DText text(font.get());
    text.Render();
    EXPECT_EQ(text.GetGlyphBuffer(), nullptr);  // an empty text makes no buffer
    text.SetText("ab");
    text.Render();
    CGfxVertexBuffer* first = text.GetGlyphBuffer();
    text.SetText("cd");
    text.Render();
    EXPECT_EQ(text.GetGlyphBuffer(), first);
    text.SetText("abc");
    text.Render();
    // Three characters need 3 * 4 = 12 vertices, so the buffer for two no longer fits.
    EXPECT_EQ(text.GetGlyphBuffer()->GetVertexCount(), 12u);
    // Unlike the sprite's setters, SetSize() must leave a text clean.
    text.SetSize(5, 5);
    EXPECT_FALSE(text.IsDirty());
}

// Texture coordinates and glyph sizes are divided by the texture size. A font that was given none
// must yield zero sizes and no draw call.
TEST_F(TwoDTest, FontWithoutTextureSizeDrawsNothing) {
    CGfxFont font;
    CGfx2DText text(&font);
    text.SetText("A");
    TakeCalls();
    text.Render();
    EXPECT_EQ(Count(TakeCalls(), "DrawIndexedPrimitive"), 0u);
    EXPECT_EQ(text.GetScaledWidth(), 0);
    EXPECT_EQ(text.GetScaledHeight(), 0);
}

TEST_F(TwoDTest, VeryLongTextIsCutToSixteenBitIndices) {
    auto font = TestFont();
    CGfx2DText text(font.get());
    text.SetText(std::string(20000, 'x').c_str());
    text.Render();
    // 16383 glyphs use 65532 vertices, so the highest index is 65531 and fits in 16 bits. All
    // 20000 characters would need 80000 vertices.
    EXPECT_EQ(text.GetGlyphBuffer()->GetVertexCount(), 16383u * 4);
    EXPECT_EQ(text.GetGlyphBuffer()->GetFaceCount(), 16383u * 2);
}

}  // namespace
