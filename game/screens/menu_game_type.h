#pragma once

#include "gfx/gui/gui_layout_screen.h"

class CMenuHost;

// The host chooses a head-to-head or a cooperative game; Escape ends the network game.
class CMenuGameType : public CGuiLayoutScreen {
public:
    // Built without owner: it reaches its host itself.
    explicit CMenuGameType(CMenuHost& host);
    void OnCommand(int32_t id) override;

private:
    // The game that opened the screen, which outlives it.
    CMenuHost& m_host;
};
