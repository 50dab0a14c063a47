#pragma once

#include <memory>

#include "gfx/gui/gui_screen.h"

// A screen that stacks its widgets downward from its origin, each below the ones before it.
class CGuiLayoutScreen : public CGuiScreen {
public:
    CGuiLayoutScreen(CScreen* owner, float x, float y) : CGuiScreen(owner, x, y) {}

    int32_t AddWidget(std::unique_ptr<CGuiWidget> widget) override;
    // Adds the widget by the plain rule and places it at (x, y) instead of stacking it; returns
    // the index, or -1 (then nothing is placed).
    int32_t AddWidgetAt(std::unique_ptr<CGuiWidget> widget, float x, float y);
};
