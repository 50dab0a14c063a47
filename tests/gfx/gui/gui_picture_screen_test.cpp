/*
 * Checks the title sprite that a picture screen builds from a bitmap info, and how the screen
 * behaves when that info does not exist. The bitmap info has to be registered before the screen is
 * constructed, since the title is looked up there.
 */
#include "gfx/gui/gui_picture_screen.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/gfx/gui/fake_widget.h"
#include "tests/gfx/texture_test_support.h"

using GuiPictureScreen = TextureEngineTest;

TEST_F(GuiPictureScreen, TitleKeepsItsPixelSizeOfAnEightHundredWideScreen) {
    AddInfo("name gui_menu_titles map gui_menu_titles size 512 256");
    std::vector<std::string> log;
    CGuiPictureScreen screen(nullptr, 0.5f, 0.3f, "gui_menu_titles", 0, 0, 1, 0.25f);
    CGfx2DSprite* title = screen.GetTitle();
    ASSERT_NE(title, nullptr);
    float w = 0, h = 0, x = 0, y = 0, uL = 0, vT = 0, uR = 0, vB = 0;
    title->GetSize(w, h);
    // The width is 512 / 800 = 0.64. The strip covers a quarter of the 256 rows, so the height is
    // 64 / 600 = 0.1066667.
    EXPECT_FLOAT_EQ(w, 0.64f);
    EXPECT_NEAR(h, 0.1066667f, 1e-6);
    title->GetPos(x, y);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.95f);
    title->GetUV(uL, vT, uR, vB);
    EXPECT_FLOAT_EQ(vB, 0.25f);
    EXPECT_EQ(title->GetType(), CGfx2DSprite::kCentre);
    EXPECT_EQ(title->GetMaterial()->GetTextureStages().GetCount(), 1u);
    // Show and Hide reach the widgets, then the title.
    screen.AddWidget(std::make_unique<FakeWidget>(1, &log));
    screen.Hide();
    EXPECT_FALSE(title->IsVisible());
    EXPECT_EQ(log.back(), "1 hide");
    screen.Show();
    EXPECT_TRUE(title->IsVisible());
}

TEST_F(GuiPictureScreen, MissingBitmapInfoGivesNoTitle) {
    CGuiPictureScreen screen(nullptr, 0.5f, 0.3f, "no_such_bitmap", 0, 0, 1, 0.25f);
    EXPECT_EQ(screen.GetTitle(), nullptr);
    screen.Show();
    screen.Hide();
    // The first widget still gets index 0: a missing title does not disable the screen.
    EXPECT_EQ(screen.AddWidget(std::make_unique<FakeWidget>(1)), 0);
}
