// A menu screen of every widget kind, drawn headless on the GL device in the demo font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "data/generators/dds_writer.h"
#include "data/generators/font_generator.h"
#include "data/generators/gui_bitmaps.h"
#include "data/generators/image_writers.h"
#include "data/generators/ldr_packer.h"
#include "foundation/gfx_script.h"
#include "foundation/global_folder.h"
#include "gfx/bitmap_info.h"
#include "gfx/display.h"
#include "gfx/engine.h"
#include "gfx/font.h"
#include "gfx/gui/gui_button.h"
#include "gfx/gui/gui_edit_field.h"
#include "gfx/gui/gui_layout_screen.h"
#include "gfx/gui/gui_list_box.h"
#include "gfx/gui/gui_slider.h"
#include "gfx/resource_manager.h"
#include "gfx/scene.h"
#include "platform/image_decoder.h"
#include "platform/window.h"
#include "tests/support/captured_messages.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kGolden = FARROWDALE_SOURCE_DIR "/tests/gfx/golden/gui_widgets.png";
constexpr uint32_t kWidth = 400;
constexpr uint32_t kHeight = 300;

class GuiPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = platform::Window::Create("gui pixel test", kWidth, kHeight);
        ASSERT_NE(m_window, nullptr);
        m_engine.SetWindow(m_window.get());
        ASSERT_TRUE(m_engine.GetDisplay()->CreateDevice(1, kWidth, kHeight));
        LoadFont();
        for (const char* name : {"menu_list_l", "menu_list_r", "gui_loadprogress"}) {
            AddBitmap(name);
        }
        CapturedMessages::Clear();
    }
    void TearDown() override {
        CGuiWidget::SetDefaultFont(nullptr);
        m_engine.GetDisplay()->Close();
    }

    void AddFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(WriteFileAtomically(m_dir.File(name), bytes));
        MountGlobalFolder(CString(m_dir.Path()));
    }
    void LoadFont() {
        const auto rendered =
            datagen::RenderFont(datagen::kDemoFontFile, datagen::kDemoFontPixels,
                                datagen::kDemoFontTextureSize, datagen::DemoFontCodes());
        ASSERT_TRUE(rendered);
        const std::string script = datagen::FontScript(*rendered, "unreal_font");
        AddFile("unreal_font.dds", datagen::WriteDds(rendered->texture, datagen::DdsFormat::A8L8));
        AddFile("gui_font.scriptt", std::vector<uint8_t>(script.begin(), script.end()));
        CGfxScript loader;
        loader.ProcessScript("gui_font");
        m_font.reset(loader.GetFont());
        ASSERT_TRUE(m_font);
        CGuiWidget::SetDefaultFont(m_font.get());
    }
    void AddBitmap(const std::string& name) {
        const auto image = datagen::GuiBitmap(name, 64, 64);
        ASSERT_TRUE(image);
        AddFile(name + ".dds", datagen::WriteDds(*image, datagen::DdsFormat::A8R8G8B8));
        auto* info = new CGfxBitmapInfo;
        info->SetName(name.c_str());
        info->SetImageFile((name + ".tga").c_str());
        info->SetSize(64, 64);
        CGfxResourceManager::Get()->AddBitmapInfo(info);
    }

    // Draws the scene's foreground 2D pass over black, as the engine frame does after the
    // cameras, and reads the frame back.
    platform::Image Frame() {
        CGfxDisplay& display = *m_engine.GetDisplay();
        display.SetClearColor(0, 0, 0, 1);
        display.Clear();
        display.BeginScene();
        m_engine.GetScene()->Sort2DElements();
        m_engine.GetScene()->Draw2DElements(false);
        display.EndScene();
        display.Present();
        std::vector<uint8_t> bgra;
        EXPECT_TRUE(CGfxDisplay::GetDevice()->GetFrontBuffer(bgra));
        platform::Image image(kWidth, kHeight);
        for (size_t i = 0; i + 3 < bgra.size() && i < image.pixels.size(); i += 4) {
            image.pixels[i] = bgra[i + 2];
            image.pixels[i + 1] = bgra[i + 1];
            image.pixels[i + 2] = bgra[i];
            image.pixels[i + 3] = 255;
        }
        return image;
    }

    TempDir m_dir;
    std::unique_ptr<platform::Window> m_window;
    CGfxEngine m_engine;
    std::unique_ptr<CGfxFont> m_font;
};

TEST_F(GuiPixelTest, ScreenOfEveryWidgetMatchesTheGoldenImage) {
    FakeClock clock(1000);
    CString name = "Rowan";
    CString detail;
    int32_t volume = 60;
    CGuiLayoutScreen screen(nullptr, 0.5f, 0.15f);
    screen.AddWidget(std::make_unique<CGuiButton>("Start game", 1));
    auto list = std::make_unique<CGuiListBox>("Difficulty", &detail, 2, true);
    CGuiListBox* listBox = list.get();
    screen.AddWidget(std::move(list));
    for (const char* entry : {"easy", "normal", "hard"}) {
        listBox->AddEntry(entry);
    }
    listBox->SetSelection(1);
    screen.AddWidget(std::make_unique<CGuiEditField>("Name", &name, 3, 32, ' ', 1));
    screen.AddWidget(std::make_unique<CGuiSlider>("Volume", &volume, 4));
    // The list box has the focus, fully highlighted.
    screen.OnKeyDown(CGuiScreen::kKeyDown, 0);
    clock.Set(1499);
    screen.OnFrame();

    const platform::Image frame = Frame();
    EXPECT_TRUE(CapturedMessages::Texts().empty());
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
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        if (std::abs(int(frame.pixels[i]) - int(golden->pixels[i])) > 8) {
            ++differing;
        }
        lit += i % 4 == 1 && frame.pixels[i] > 128;
    }
    EXPECT_LE(differing, 32u);
    EXPECT_GT(lit, 1000u);  // labels, arrows and the bar are there at all
}

}  // namespace
