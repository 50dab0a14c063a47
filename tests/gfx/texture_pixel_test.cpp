// Sprites and text in the demo font, rendered headless on the GL device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "data/generators/dds_writer.h"
#include "data/generators/font_generator.h"
#include "data/generators/image_writers.h"
#include "data/generators/ldr_packer.h"
#include "foundation/gfx_script.h"
#include "foundation/global_folder.h"
#include "gfx/2d_sprite.h"
#include "gfx/2d_text.h"
#include "gfx/bitmap_info.h"
#include "gfx/display.h"
#include "gfx/engine.h"
#include "gfx/font.h"
#include "gfx/resource_manager.h"
#include "platform/image_decoder.h"
#include "platform/window.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

namespace {

// Lies in the source tree, so an updating run replaces the reference itself.
constexpr const char* kGolden = FARROWDALE_SOURCE_DIR "/tests/gfx/golden/demo_font_text.png";

// Each test picks its own frame size, so it must call Open before anything that draws. Files are
// added afterwards, and whatever messages loading or drawing them causes stay captured for the
// test's final check.
class TexturePixelTest : public ::testing::Test {
protected:
    // Keeps the size for Frame, which builds its image from it.
    void Open(uint32_t width, uint32_t height) {
        m_width = width;
        m_height = height;
        m_window = platform::Window::Create("texture pixel test", width, height);
        ASSERT_NE(m_window, nullptr);
        m_engine.SetWindow(m_window.get());
        ASSERT_TRUE(m_engine.GetDisplay()->CreateDevice(1, width, height));
        // Cleared last, so that messages from creating the device do not count against the test.
        CapturedMessages::Clear();
    }
    void TearDown() override { m_engine.GetDisplay()->Close(); }

    // Mounts after the write, so the mounted tree already holds the new file. No other call in
    // this fixture mounts the folder.
    void AddFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(WriteFileAtomically(m_dir.File(name), bytes));
        MountGlobalFolder(CString(m_dir.Path()));
    }

    // Clears to black, lets draw() put its elements on, and reads the frame back as RGBA.
    template <typename Draw>
    platform::Image Frame(Draw draw) {
        CGfxDisplay& display = *m_engine.GetDisplay();
        display.SetClearColor(0, 0, 0, 1);
        display.Clear();
        display.BeginScene();
        // The callback runs exactly once and before Frame returns, so lambdas may capture the
        // test's locals by reference.
        draw();
        display.EndScene();
        // The read-back takes the front buffer, so the frame has to be presented first.
        display.Present();
        std::vector<uint8_t> bgra;
        EXPECT_TRUE(CGfxDisplay::GetDevice()->GetFrontBuffer(bgra));
        platform::Image image(m_width, m_height);
        // Swaps blue and red on the way from BGRA to RGBA, and stops at the shorter of the two
        // buffers. Alpha is set to 255 whatever the device returns.
        for (size_t i = 0; i + 3 < bgra.size() && i < image.pixels.size(); i += 4) {
            image.pixels[i] = bgra[i + 2];
            image.pixels[i + 1] = bgra[i + 1];
            image.pixels[i + 2] = bgra[i];
            image.pixels[i + 3] = 255;
        }
        return image;
    }

    // Reverse destruction order takes the engine down before the window whose raw pointer it was
    // given.
    TempDir m_dir;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    std::unique_ptr<platform::Window> m_window;
    CGfxEngine m_engine;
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
            // Red is set top left and bottom right, green top right and bottom right, and blue in
            // the whole bottom half. At x = 5, y = 1 only green is 255; at x = 5, y = 5 all three
            // are, which gives white.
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
    // The file on disk is quad.dds while the info asks for quad.tga, so the test also needs the
    // lookup to accept the other extension.
    info->SetImageFile("quad.tga");
    info->SetSize(8, 8);
    info->SetMinSize(1, 1);
    manager.AddBitmapInfo(info);

    CGfx2DSprite sprite;
    // On the 64 x 64 target the sprite covers pixels 16 to 47 both ways, and each texel becomes 4
    // x 4 pixels.
    sprite.SetSize(0.5f, 0.5f);
    sprite.SetPos(0.25f, 0.25f);
    sprite.GetMaterial()->GetTextureStages().AddTexture("quad");
    const platform::Image frame = Frame([&] { sprite.Render(); });
    struct Case {
        uint32_t x, y;
        uint8_t r, g, b;
    };
    // Pixel 20 falls in texel (20 - 16) / 4 = 1 and pixel 43 in texel 6. The neighbours of both
    // have the same colour, so filtering cannot blend them and exact values can be expected. A
    // vertical flip would swap red and blue at x = 20. The points at 8 and 56 lie outside the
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
    const auto rendered =
        datagen::RenderFont(datagen::kDemoFontFile, datagen::kDemoFontPixels,
                            datagen::kDemoFontTextureSize, datagen::DemoFontCodes());
    ASSERT_TRUE(rendered);
    // The script refers to the texture by this name, so the DDS file below must carry the same
    // one.
    const std::string script = datagen::FontScript(*rendered, "unreal_font");
    AddFile("unreal_font.dds", datagen::WriteDds(rendered->texture, datagen::DdsFormat::A8L8));
    AddFile("pixel_font.scriptt", std::vector<uint8_t>(script.begin(), script.end()));
    CGfxScript loader;
    loader.ProcessScript("pixel_font");
    // The test takes ownership of the font. It is declared before the text that points to it, and
    // so outlives it.
    std::unique_ptr<CGfxFont> font(loader.GetFont());
    ASSERT_TRUE(font);

    CGfx2DText text(font.get());
    // Each escape is one byte. A hex digit typed directly after an escape would be read as part of
    // it.
    text.SetText("Farrowdale \xE4\xF6\xFC\xDF\xE9");  // Windows-1252 letters
    text.SetPos(0.5f, 0.5f);
    text.SetType(CGfx2DText::kCentre);
    text.SetScale(1.0f, 1.5f);
    text.SetColor(1, 0.9f, 0.5f, 1);
    const platform::Image frame = Frame([&] { text.Render(); });
    EXPECT_TRUE(CapturedMessages::Texts().empty());

    // Writing before reading makes an updating run compare the frame with itself; the count of lit
    // pixels is then the check that still bites.
    if (std::getenv("FARROWDALE_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(WriteFileAtomically(kGolden, datagen::WritePng(frame)));
    }
    std::ifstream in(kGolden, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    const auto golden = platform::DecodeImage(bytes.data(), bytes.size());
    ASSERT_TRUE(golden) << "missing " << kGolden;
    ASSERT_EQ(golden->width, frame.width);
    ASSERT_EQ(golden->height, frame.height);
    size_t differing = 0;
    size_t lit = 0;
    // Walks single bytes, alpha included.
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        if (std::abs(int(frame.pixels[i]) - int(golden->pixels[i])) > 8) {
            ++differing;
        }
        // Looks at red alone, the strongest channel of the text colour 1, 0.9, 0.5, so each pixel
        // counts at most once.
        lit += i % 4 == 0 && frame.pixels[i] > 128;
    }
    // The limit is 16 bytes out of 320 * 240 * 4 = 307200.
    EXPECT_LE(differing, 16u);
    EXPECT_GT(lit, 300u);  // the text is there at all
}

}  // namespace
