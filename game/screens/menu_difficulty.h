#pragma once

#include "gfx/gui/gui_layout_screen.h"

// The difficulty choice: easy, normal or hard becomes the current difficulty and the next screen
// opens; "back" and Escape open the back screen and keep the difficulty.
class CMenuDifficulty : public CGuiLayoutScreen {
public:
    static constexpr int32_t kEasy = 0x37;
    static constexpr int32_t kNormal = 0x38;
    static constexpr int32_t kHard = 0x39;
    static constexpr int32_t kBack = 0;

    CMenuDifficulty(CScreen* owner, int32_t nextScreen, int32_t backScreen);
    void OnCommand(int32_t id) override;

private:
    int32_t m_nextScreen;
    int32_t m_backScreen;
};
