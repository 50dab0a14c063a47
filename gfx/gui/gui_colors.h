#pragma once

#include "foundation/gfx_color.h"
#include "gfx/2d/2d_element.h"

// The colours of every widget: labels unfocused and focused, list arrows idle and pressed.
namespace gui_colors {

inline const CGfxColor kUnfocused{0.7f, 0.7f, 0.7f, 1.0f};
inline const CGfxColor kFocused{0.9f, 1.0f, 0.6f, 1.0f};
inline const CGfxColor kArrowIdle{1.0f, 0.9f, 0.0f, 1.0f};
inline const CGfxColor kArrowPressed{1.0f, 1.0f, 1.0f, 1.0f};

inline void Apply(CGfx2DElement& element, const CGfxColor& color) {
    element.SetColor(color.r, color.g, color.b, color.a);
}

inline const CGfxColor& ForFocus(bool focused) {
    return focused ? kFocused : kUnfocused;
}

}  // namespace gui_colors
