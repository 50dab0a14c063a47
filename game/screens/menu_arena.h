#pragma once

#include "gfx/gui/gui_picture_screen.h"

// The network game: host a game and wait for a player, or join one from the server list.
class CMenuArena : public CGuiPictureScreen {
public:
    explicit CMenuArena(CScreen* owner);
    void OnCommand(int32_t id) override;
};
