#pragma once

#include "gfx/gui/gui_layout_screen.h"

// The host chooses a head-to-head or a cooperative game; Escape ends the network game.
class CMenuGameType : public CGuiLayoutScreen {
public:
    CMenuGameType();
    void Command(int32_t id) override;
};
