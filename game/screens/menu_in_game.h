#pragma once

#include "gfx/gui/gui_layout_screen.h"

// The menu over a paused level: continue, restart the level, options, end the game; Escape
// continues.
class CMenuInGame : public CGuiLayoutScreen {
public:
    explicit CMenuInGame(CScreen* owner);
    void OnCommand(int32_t id) override;
};
