/*
 * Shows the main menu and translates its item ids into screen numbers. Only 1 to 3 are the same in
 * both; the rest must go through the switch.
 */
#include "game/screens/menu_main.h"

#include "game/screens/menu_items.h"

CMenuMain::CMenuMain(CScreen* owner)
    : CGuiPictureScreen(owner, 0.5f, 0.4f, kMenuTitles, 0, 0.1640625f, 0.99609375f, 0.32421875f) {
    AddWidget(MenuItem("singleplayer", 1));
    AddWidget(MenuItem("multiplayer", 2));
    AddWidget(MenuItem("options", 3));
    AddWidget(MenuItem("highscore", 5));
    AddWidget(MenuItem("credits", 6));
    AddWidget(MenuItem("quit", 7));
}

void CMenuMain::OnCommand(int32_t id) {
    switch (id) {
        case 1:
        case 2:
        case 3:
            PassToOwner(id);
            break;
        case 5:
            // 0x503 is kScreenHighscoreDifficulty, so the difficulty choice comes up directly.
            PassToOwner(0x503);
            break;
        case 6:
            PassToOwner(5);
            break;
        case 7:
        case -1:
            PassToOwner(6);
            break;
        default:
            break;
    }
}
