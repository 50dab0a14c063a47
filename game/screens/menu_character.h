#pragma once

#include "gfx/gui/gui_picture_screen.h"

class CMenuHost;

// The profile screen: the current profile's name, then new, select and delete profile, start a
// game with the current profile, and back to the main menu.
class CMenuCharacter : public CGuiPictureScreen {
public:
    static constexpr const char* kNoProfile = "Bitte Name Anlegen";
    static constexpr int32_t kCreate = 0x100;
    static constexpr int32_t kSelect = 0x101;
    static constexpr int32_t kDelete = 0x102;
    static constexpr int32_t kBack = 0x104;
    static constexpr int32_t kStart = 0x105;

    CMenuCharacter(CScreen* owner, CMenuHost& host);
    void OnCommand(int32_t id) override;

private:
    // The game that opened the screen, which outlives it.
    CMenuHost& m_host;
};
