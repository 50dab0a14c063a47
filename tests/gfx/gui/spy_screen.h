#pragma once

#include <cstdint>
#include <vector>

#include "gfx/gui/gui_layout_screen.h"

// A layout screen that records the commands its widgets send instead of passing them on.
class SpyScreen : public CGuiLayoutScreen {
public:
    SpyScreen() : CGuiLayoutScreen(nullptr, 0.5f, 0.3f) {}
    void OnCommand(int32_t id) override { commands.push_back(id); }

    std::vector<int32_t> commands;
};
