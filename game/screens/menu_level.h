#pragma once

#include <array>

#include "gfx/2d/2d_text.h"
#include "gfx/gui/gui_2d_list.h"
#include "gfx/gui/gui_layout_screen.h"

class CPlayer;

// The level choice of one world: its first level always, each later one once the profile has
// opened it on the current difficulty. A level's item sends the level's screen number.
class CMenuLevel : public CGuiLayoutScreen {
public:
    static constexpr int32_t kBack = 1;
    static constexpr size_t kLevelsPerWorld = 4;

    // Without a profile only the first level and "back" are offered.
    CMenuLevel(CScreen* owner, const CPlayer* profile,
               const std::array<int32_t, kLevelsPerWorld>& levelScreens);
    void OnCommand(int32_t id) override;
    // The profile's name goes with the items.
    void Hide() override;

    CGfx2DText* GetNameLabel() const { return m_name.get(); }

private:
    CGuiListedPtr<CGfx2DText> m_name;
};
