#pragma once

#include <cstdint>
#include <memory>

#include "gfx/gui/gui_2d_list.h"
#include "gfx/gui/gui_button.h"
#include "platform/classlib/cstring.h"

// The bitmap the picture menus cut their titles from.
constexpr const char* kMenuTitles = "gui_menu_titles";

// A menu line showing the localized text of key. The text is shown as it is: never a format.
std::unique_ptr<CGuiButton> MenuItem(const char* key, int32_t id);
// A menu line showing text itself.
std::unique_ptr<CGuiButton> MenuLiteral(const CString& text, int32_t id);

// The profile's name above the items of the world and level choices, on the 2D list.
CGuiListedPtr<CGfx2DText> MenuNameLabel(const CString& name);
