#pragma once

#include "gfx/2d/2d_text.h"
#include "gfx/gui/gui_2d_list.h"
#include "gfx/gui/gui_layout_screen.h"

class CPlayer;

// The world choice: the first world always, each other one once the profile has opened its
// first level on the current difficulty. The items are fixed when the screen is built.
class CMenuWorld : public CGuiLayoutScreen {
public:
    static constexpr int32_t kBack = 1;
    static constexpr int32_t kFirstWorld = 0x200;

    // Without a profile only the first world and "back" are offered.
    CMenuWorld(CScreen* owner, const CPlayer* profile);
    void OnCommand(int32_t id) override;
    // The profile's name goes with the items.
    void Hide() override;

    CGfx2DText* GetNameLabel() const { return m_name.get(); }

private:
    CGuiListedPtr<CGfx2DText> m_name;
};
