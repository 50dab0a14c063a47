#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/image/image.h"

namespace datagen {

// The menus' title strips in "gui_menu_titles", top to bottom, with the strip each screen cuts:
// rows of 82 pixels of 512, 2 pixels apart.
struct TitleStrip {
    const char* text;
    float top;
    float bottom;
};
const std::vector<TitleStrip>& MenuTitleStrips();

// The picture of a bitmap the menus or the HUD draw ("gui_menu_titles", "gui_border",
// "gui_loadprogress", "menu_list_l", "menu_list_r", "cursor", "cursorred", "mouse_bar0",
// "mouse_bar1" and those of HudBitmap), by the base name of its image file; nothing for any
// other name. White parts take the sprite's colour.
std::optional<platform::Image> GuiBitmap(const std::string& name, uint32_t width, uint32_t height);

// The HUD's pictures ("gui_panel", "gui_edisp", "gui_energy_01" to "_20", the spell icons and
// shield trays, "netcursor"), the path editor's "pathsignal" and the outro's "comic_outro1" and
// "comic_outro2"; nothing for any other name.
std::optional<platform::Image> HudBitmap(const std::string& name, uint32_t width, uint32_t height);

}  // namespace datagen
