#pragma once

#include "gfx/gui/gui_layout_screen.h"

class CMenuHost;

// What follows a level's statistics. A single player may restart the level or end the game; in a
// network game the host may restart only a level it lost, and the joining side waits for the
// host. Escape ends the game.
class CMenuLevelEnd : public CGuiLayoutScreen {
public:
    // Won: the level ended without being lost and was not the last one.
    CMenuLevelEnd(CScreen* owner, const CMenuHost& host, bool won);
    void OnCommand(int32_t id) override;
};
