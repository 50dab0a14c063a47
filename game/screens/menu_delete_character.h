#pragma once

#include "gfx/gui/gui_picture_screen.h"

class CMenuHost;
class CPlayer;

// Asks whether to delete a profile; "yes" takes it out of the list (the protected profile
// stays) and leaves no current profile when it was the current one.
class CMenuDeleteCharacter : public CGuiPictureScreen {
public:
    CMenuDeleteCharacter(CScreen* owner, CMenuHost& host, CPlayer* profile);
    void OnCommand(int32_t id) override;

private:
    CPlayer* m_profile;
    // The game that opened the screen, which outlives it.
    CMenuHost& m_host;
};
