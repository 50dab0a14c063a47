// Sprites and text in the demo font, rendered headless on the GL device.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/generators/dds_writer.h"
#include "data/generators/ldr_packer.h"
#include "foundation/global_folder.h"
#include "gfx/2d/2d_sprite.h"
#include "gfx/2d/2d_text.h"
#include "gfx/2d/font.h"
#include "gfx/resources/bitmap_info.h"
#include "gfx/resources/resource_manager.h"
#include "tests/support/captured_messages.h"
#include "tests/support/demo_font.h"
#include "tests/support/gl_engine_fixture.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace {

class TexturePixelTest : public GlEngineFixture {
protected:
    // Clears the messages after the device is open, so that the later checks for an empty list
    // concern just the work of the test itself.
    void Open(uint32_t width, uint32_t height) {
        ASSERT_NO_FATAL_FAILURE(OpenDevice("texture pixel test", width, height));
        CapturedMessages::Clear();
    }

    // Writes the file before mounting the temporary directory as the global folder, from which the
    // engine then reads it by its bare name.
    void AddFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(WriteFileAtomically(m_dir.File(name), bytes));
        MountGlobalFolder(CString(m_dir.Path()));
    }

    TempDir m_dir;
};

// An 8 x 8 texture of four 4 x 4 quadrants: red top left, green top right, blue bottom left,
// white bottom right.
platform::Image Quadrants() {
    platform::Image image(8, 8);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            uint8_t* p = image.At(x, y);
            const bool right = x >= 4;
            const bool bottom = y >= 4;
            // Red is set in the top left and bottom right, green in the right half and blue in the
            // bottom half. All three meet in the bottom right, which makes it white. As each
            // quadrant differs, a flipped or mirrored texture shows up.
            p[0] = uint8_t(!bottom && !right ? 255 : bottom && right ? 255 : 0);
            p[1] = uint8_t(!bottom && right ? 255 : bottom && right ? 255 : 0);
            p[2] = uint8_t(bottom ? 255 : 0);
            p[3] = 255;
        }
    }
    return image;
}

TEST_F(TexturePixelTest, TexturedSpriteKeepsTheTextureUpright) {
    Open(64, 64);
    AddFile("quad.dds", datagen::WriteDds(Quadrants(), datagen::DdsFormat::A8R8G8B8));
    CGfxResourceManager& manager = *CGfxResourceManager::Get();
    auto* info = new CGfxBitmapInfo;
    info->SetName("quad");
    // The folder holds quad.dds while the info names quad.tga, so the colours below appear only if
    // the loader turns to the .dds file.
    info->SetImageFile("quad.tga");
    info->SetSize(8, 8);
    info->SetMinSize(1, 1);
    manager.AddBitmapInfo(info);

    CGfx2DSprite sprite;
    sprite.SetSize(0.5f, 0.5f);
    sprite.SetPos(0.25f, 0.25f);
    sprite.GetMaterial()->GetTextureStages().AddTexture("quad");
    const platform::Image frame = DrawFrame([&] { sprite.Render(); });
    struct Case {
        uint32_t x, y;
        uint8_t r, g, b;
    };
    // The sprite covers pixels 16 to 48 and its quadrants meet at 32. The points at 20 and 43 lie
    // well inside a quadrant, away from blended seams, while (8, 8) and (56, 56) lie outside the
    // sprite and must stay black.
    const Case cases[] = {
        {20, 20, 255, 0, 0},     {43, 20, 0, 255, 0}, {20, 43, 0, 0, 255},
        {43, 43, 255, 255, 255}, {8, 8, 0, 0, 0},     {56, 56, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const uint8_t* p = frame.At(c.x, c.y);
        EXPECT_EQ(p[0], c.r) << c.x << "," << c.y;
        EXPECT_EQ(p[1], c.g) << c.x << "," << c.y;
        EXPECT_EQ(p[2], c.b) << c.x << "," << c.y;
    }
    EXPECT_TRUE(CapturedMessages::Texts().empty());
}

TEST_F(TexturePixelTest, DemoFontTextMatchesTheGoldenImage) {
    Open(320, 240);
    std::unique_ptr<CGfxFont> font;
    ASSERT_NO_FATAL_FAILURE(LoadDemoFont(m_dir, "pixel_font", &font));

    CGfx2DText text(font.get());
    text.SetText("Farrowdale \xE4\xF6\xFC\xDF\xE9");  // Windows-1252 letters
    text.SetPos(0.5f, 0.5f);
    text.SetType(CGfx2DText::kCentre);
    text.SetScale(1.0f, 1.5f);
    text.SetColor(1, 0.9f, 0.5f, 1);
    const platform::Image frame = DrawFrame([&] { text.Render(); });
    // Loading the font and drawing the text must not have reported anything.
    EXPECT_TRUE(CapturedMessages::Texts().empty());

    ExpectMatchesGolden(frame, "demo_font_text.png", 4, 16);
    // A blank frame would match a blank golden image, so the bright pixels are counted as well.
    EXPECT_GT(BrightPixels(frame, 0), 300u);  // the text is there at all
}

}  // namespace
