#include "data/generators/gui_bitmaps.h"

#include <gtest/gtest.h>

namespace {

// The largest alpha in the rows from top to bottom (fractions of the picture).
uint8_t MaxAlpha(const platform::Image& image, float top, float bottom) {
    uint8_t alpha = 0;
    for (auto y = uint32_t(top * float(image.height)); y < uint32_t(bottom * float(image.height));
         ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            alpha = std::max(alpha, image.At(x, y)[3]);
        }
    }
    return alpha;
}

}  // namespace

// Each menu screen's strip of the titles holds its text, and nothing spills into the gaps that
// a neighbouring strip's filtering would pick up.
TEST(GuiBitmaps, TitleStripsHoldTextAndTheGapsNothing) {
    const auto titles = datagen::GuiBitmap("gui_menu_titles", 512, 512);
    ASSERT_TRUE(titles);
    float previousBottom = 0;
    for (const auto& strip : datagen::MenuTitleStrips()) {
        EXPECT_GT(MaxAlpha(*titles, strip.top, strip.bottom), 200) << strip.text;
        EXPECT_EQ(MaxAlpha(*titles, previousBottom, strip.top), 0) << strip.text;
        previousBottom = strip.bottom;
    }
}

TEST(GuiBitmaps, PicturesOfTheMenuParts) {
    const auto bar = datagen::GuiBitmap("gui_loadprogress", 256, 256);
    ASSERT_TRUE(bar);
    EXPECT_EQ(MaxAlpha(*bar, 0, 0.39f), 0);  // the bar is cut from rows 0.4 to 0.6
    EXPECT_GT(MaxAlpha(*bar, 0.45f, 0.55f), 200);
    const auto right = datagen::GuiBitmap("menu_list_r", 32, 32);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->At(8, 16)[3], 255);  // the arrow's base on the left, its tip on the right
    EXPECT_EQ(right->At(30, 2)[3], 0);
    const auto left = datagen::GuiBitmap("menu_list_l", 32, 32);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->At(23, 16)[3], 255);
    for (const char* name : {"gui_border", "cursor", "cursorred", "mouse_bar0", "mouse_bar1",
                             "gui_panel", "gui_edisp", "gui_energy_01", "ikon_snake",
                             "ikon_sh_act_ice", "netcursor"}) {
        EXPECT_TRUE(datagen::GuiBitmap(name, 32, 32)) << name;
    }
    EXPECT_FALSE(datagen::GuiBitmap("fx_torch", 32, 32));
}
