// Widget parts on the scene's 2D list: in front while they live, gone once they are deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "gfx/gui/gui_button.h"
#include "gfx/gui/gui_edit_field.h"
#include "gfx/gui/gui_layout_screen.h"
#include "gfx/gui/gui_list_box.h"
#include "gfx/gui/gui_picture_screen.h"
#include "gfx/gui/gui_slider.h"
#include "gfx/scene/scene.h"
#include "tests/gfx/gui/fake_font.h"
#include "tests/gfx/texture_test_support.h"

namespace {

// Looks at the scene's own element list, so it sees what widgets register and remove without
// drawing anything.
class GuiSceneList : public TextureEngineTest {
protected:
    // Returns the live list, not a copy, so each call sees the current state.
    const std::vector<CGfx2DElement*>& List() { return m_engine.GetScene()->Get2DElements(); }
    bool Listed(const CGfx2DElement* element) {
        return std::find(List().begin(), List().end(), element) != List().end();
    }
    FakeFont m_font;
};

}  // namespace

TEST_F(GuiSceneList, WidgetPartsGoToTheFrontAndLeaveWithTheirWidget) {
    // Sizes are compared with this starting count, so elements already in the scene do not matter.
    const size_t before = List().size();
    auto list = std::make_unique<CGuiListBox>("caption", nullptr, 1, true);
    // Caption, value label, right and left arrow, each put in front of the ones before.
    ASSERT_EQ(List().size(), before + 4);
    // The newest part is at index 0, so the creation order reads backwards: left arrow, right
    // arrow, value label, caption.
    EXPECT_EQ(List()[0], list->GetLeftArrow());
    EXPECT_EQ(List()[1], list->GetRightArrow());
    EXPECT_EQ(List()[2], list->GetValueLabel());
    EXPECT_EQ(List()[3], list->GetLabel());
    list.reset();
    EXPECT_EQ(List().size(), before);

    CString text;
    int32_t value = 5;
    auto field = std::make_unique<CGuiEditField>("name", &text, 2, 32, ' ', 1);
    auto slider = std::make_unique<CGuiSlider>("volume", &value, 3);
    // Only one part of each widget is looked up here; the final count shows that all their parts
    // leave.
    EXPECT_TRUE(Listed(field->GetValueLabel()));
    EXPECT_TRUE(Listed(slider->GetBar()));
    field.reset();
    slider.reset();
    EXPECT_EQ(List().size(), before);
}

TEST_F(GuiSceneList, RefusedWidgetAndDeletedScreenLeaveNothingOnTheList) {
    AddInfo("name gui_menu_titles map gui_menu_titles size 512 256");
    const size_t before = List().size();
    {
        CGuiPictureScreen screen(nullptr, 0.5f, 0.2f, "gui_menu_titles", 0, 0, 1, 0.25f);
        EXPECT_TRUE(Listed(screen.GetTitle()));
        for (int32_t i = 0; i < CGuiScreen::kMaxWidgets; ++i) {
            screen.AddWidget(std::make_unique<CGuiButton>("item", i));
        }
        const size_t full = List().size();
        // One element for the title and one label for each button.
        EXPECT_EQ(full, before + 1 + CGuiScreen::kMaxWidgets);
        // The list box puts four parts on the list as it is constructed. AddWidget refuses it and
        // deletes it before returning, so the size is back at full by the next line.
        EXPECT_EQ(screen.AddWidget(std::make_unique<CGuiListBox>("extra", nullptr, 99, true)), -1);
        EXPECT_EQ(List().size(), full);
    }
    // Leaving the block destroyed the screen, which removed its title and the labels of all its
    // buttons.
    EXPECT_EQ(List().size(), before);
}
