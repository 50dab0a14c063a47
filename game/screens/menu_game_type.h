#pragma once

#include "gfx/gui/gui_layout_screen.h"

class CMainStage;

// The host chooses a head-to-head or a cooperative game; Escape ends the network game.
class CMenuGameType : public CGuiLayoutScreen {
public:
    explicit CMenuGameType(CMainStage& game);
    void OnCommand(int32_t id) override;

private:
    // The game object that opened the screen, which outlives it.
    CMainStage& m_game;
};
