#pragma once

#include <vector>

#include "gfx/gui/gui_layout_screen.h"

class CMenuHost;
class CPlayer;

// The profiles as a list, to choose the current one (select mode) or one to delete (delete
// mode). Item i + 1 stands for the i-th listed profile; "back" is 0.
class CMenuCharacterList : public CGuiLayoutScreen {
public:
    static constexpr uint8_t kSelectMode = 0;
    static constexpr uint8_t kDeleteMode = 1;

    CMenuCharacterList(CScreen* owner, CMenuHost& host, uint8_t mode);
    void OnCommand(int32_t id) override;

    // The profile chosen in delete mode, or null.
    CPlayer* GetChosen() const { return m_chosen; }
    const std::vector<CPlayer*>& GetListed() const { return m_listed; }
    uint8_t GetMode() const { return m_mode; }

private:
    // Loads the current profile's bindings and returns to the profile screen.
    void Back();

    uint8_t m_mode;
    CPlayer* m_chosen = nullptr;
    // The profiles that have a button, in item order; none the screen refused.
    std::vector<CPlayer*> m_listed;
    // The game that opened the screen, which outlives it.
    CMenuHost& m_host;
};
