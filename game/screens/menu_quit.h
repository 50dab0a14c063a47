#pragma once

#include "gfx/gui/gui_picture_screen.h"

class CMenuHost;

// The quit confirmation: "yes" starts the outro comic, whose end quits the program; "no" and
// Escape return to the main menu.
class CMenuQuit : public CGuiPictureScreen {
public:
    static constexpr int32_t kYes = 0xFFFF;
    static constexpr const char* kOutroComic = "comicOutro";

    CMenuQuit(CScreen* owner, CMenuHost& host);
    void OnCommand(int32_t id) override;

private:
    // The game that opened the screen, which outlives it.
    CMenuHost& m_host;
};
