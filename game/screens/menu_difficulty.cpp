/*
 * Sets the global difficulty from the chosen button, then sends the owner one of the two screen
 * numbers given at construction, so the same menu can serve different paths.
 */
#include "game/screens/menu_difficulty.h"

#include "game/screens/menu_items.h"
#include "game/stage/difficulty.h"

CMenuDifficulty::CMenuDifficulty(CScreen* owner, int32_t nextScreen, int32_t backScreen)
    : CGuiLayoutScreen(owner, 0.5f, 0.4f), m_nextScreen(nextScreen), m_backScreen(backScreen) {
    AddWidget(MenuItem("easy", kEasy));
    AddWidget(MenuItem("normal", kNormal));
    AddWidget(MenuItem("hard", kHard));
    AddWidget(MenuItem("back", kBack));
}

void CMenuDifficulty::OnCommand(int32_t id) {
    if (id <= 0) {
        PassToOwner(m_backScreen);
        return;
    }
    // The button ids are consecutive: 0x37, 0x38 and 0x39 give 0, 1 and 2.
    SetCurrentDifficulty(int16_t(id - kEasy));
    PassToOwner(m_nextScreen);
}
