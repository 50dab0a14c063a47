// A menu screen of every widget kind, drawn headless on the GL device in the demo font.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/generators/dds_writer.h"
#include "data/generators/gui_bitmaps.h"
#include "data/generators/ldr_packer.h"
#include "foundation/global_folder.h"
#include "gfx/2d/font.h"
#include "gfx/gui/gui_button.h"
#include "gfx/gui/gui_edit_field.h"
#include "gfx/gui/gui_layout_screen.h"
#include "gfx/gui/gui_list_box.h"
#include "gfx/gui/gui_slider.h"
#include "gfx/resources/bitmap_info.h"
#include "gfx/resources/resource_manager.h"
#include "gfx/scene/scene.h"
#include "tests/support/captured_messages.h"
#include "tests/support/demo_font.h"
#include "tests/support/fake_clock.h"
#include "tests/support/gl_engine_fixture.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kWidth = 400;
constexpr uint32_t kHeight = 300;

// Runs on a real GL device, with the font and bitmaps generated into a temporary folder, so the
// picture depends on no installed game data.
class GuiPixelTest : public GlEngineFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenDevice("gui pixel test", kWidth, kHeight));
        LoadFont();
        for (const char* name : {"menu_list_l", "menu_list_r", "gui_loadprogress"}) {
            AddBitmap(name);
        }
        // Messages from the setup are dropped here, so the test's check for an empty list covers
        // only what building and drawing the screen reports.
        CapturedMessages::Clear();
    }
    // The default font is a plain pointer to m_font, which is destroyed after TearDown, so it is
    // unset first and no widget can pick up a dead font.
    void TearDown() override {
        CGuiWidget::SetDefaultFont(nullptr);
        GlEngineFixture::TearDown();
    }

    // Mounts the folder again after each write, so every file added is followed by a fresh mount.
    void AddFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(WriteFileAtomically(m_dir.File(name), bytes));
        MountGlobalFolder(CString(m_dir.Path()));
    }
    void LoadFont() {
        ASSERT_NO_FATAL_FAILURE(LoadDemoFont(m_dir, "gui_font", &m_font));
        CGuiWidget::SetDefaultFont(m_font.get());
    }
    void AddBitmap(const std::string& name) {
        const auto image = datagen::GuiBitmap(name, 64, 64);
        ASSERT_TRUE(image);
        AddFile(name + ".dds", datagen::WriteDds(*image, datagen::DdsFormat::A8R8G8B8));
        auto* info = new CGfxBitmapInfo;
        // The info names a .tga image although the file written above is a .dds of the same base
        // name.
        info->SetName(name.c_str());
        info->SetImageFile((name + ".tga").c_str());
        info->SetSize(64, 64);
        CGfxResourceManager::Get()->AddBitmapInfo(info);
    }

    // Draws the scene's foreground 2D pass over black, as the engine frame does after the
    // cameras, and reads the frame back.
    platform::Image Frame() {
        return DrawFrame([this] {
            m_engine.GetScene()->Sort2DElements();
            m_engine.GetScene()->Draw2DElements(false);
        });
    }

    TempDir m_dir;
    std::unique_ptr<CGfxFont> m_font;
};

TEST_F(GuiPixelTest, ScreenOfEveryWidgetMatchesTheGoldenImage) {
    FakeClock clock(1000);
    // The widgets keep pointers to these three values. They are declared before the screen so that
    // they are destroyed after it and its widgets.
    CString name = "Rowan";
    CString detail;
    int32_t volume = 60;
    CGuiLayoutScreen screen(nullptr, 0.5f, 0.15f);
    screen.AddWidget(std::make_unique<CGuiButton>("Start game", 1));
    auto list = std::make_unique<CGuiListBox>("Difficulty", &detail, 2, true);
    // AddWidget takes the unique_ptr, so the raw pointer is kept for adding the entries
    // afterwards.
    CGuiListBox* listBox = list.get();
    screen.AddWidget(std::move(list));
    for (const char* entry : {"easy", "normal", "hard"}) {
        listBox->AddEntry(entry);
    }
    // The target text starts empty, which would leave the first entry selected; this picks
    // "normal" instead.
    listBox->SetSelection(1);
    screen.AddWidget(std::make_unique<CGuiEditField>("Name", &name, 3, 32, ' ', 1));
    screen.AddWidget(std::make_unique<CGuiSlider>("Volume", &volume, 4));
    // The list box has the focus, fully highlighted.
    screen.OnKeyDown(CGuiScreen::kKeyDown, 0);
    // The focus moved at 1000 and a fade lasts 500 ms, so 1499 gives a highlight of 499 / 500 =
    // 0.998. From 1500 on, a frame would no longer update the highlight and the list box would be
    // drawn without it.
    clock.Set(1499);
    screen.OnFrame();

    const platform::Image frame = Frame();
    EXPECT_TRUE(CapturedMessages::Texts().empty());
    ExpectMatchesGolden(frame, "gui_widgets.png", 4, 32);
    EXPECT_GT(BrightPixels(frame, 1), 1000u);  // labels, arrows and the bar are there at all
}

}  // namespace
