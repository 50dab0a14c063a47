#pragma once

#include "gfx/gui/gui_picture_screen.h"

// The main menu: single player, multiplayer, options, highscores, credits and quit; Escape asks
// to quit.
class CMenuMain : public CGuiPictureScreen {
public:
    explicit CMenuMain(CScreen* owner);
    void OnCommand(int32_t id) override;
};
