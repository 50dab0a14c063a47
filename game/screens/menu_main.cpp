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

void CMenuMain::Command(int32_t id) {
    CEventScope scope(*this);
    switch (id) {
        case 1:
        case 2:
        case 3:
            CScreen::Command(id);
            break;
        case 5:
            CScreen::Command(0x503);
            break;
        case 6:
            CScreen::Command(5);
            break;
        case 7:
        case -1:
            CScreen::Command(6);
            break;
        default:
            break;
    }
}
