#pragma once

#include "gfx/gui/gui_layout_screen.h"
#include "platform/classlib/cstring.h"

class CMenuHost;

// A new profile: the name typed into the edit field becomes a profile at the head of the list.
class CMenuNewCharacter : public CGuiLayoutScreen {
public:
    static constexpr int32_t kMaxNameLength = 32;

    CMenuNewCharacter(CScreen* owner, CMenuHost& host);
    void OnCommand(int32_t id) override;

    const CString& GetName() const { return m_name; }

private:
    CString m_name;
    // The game that opened the screen, which outlives it.
    CMenuHost& m_host;
};
