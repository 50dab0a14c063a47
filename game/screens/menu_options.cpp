/*
 * Runs the options menu around a static return screen, which doubles as the id of "back".
 */
#include "game/screens/menu_options.h"

#include "game/screens/menu_items.h"

int32_t CMenuOptions::s_returnScreen = 0;

CMenuOptions::CMenuOptions(CScreen* owner, int32_t returnScreen)
    : CGuiPictureScreen(owner, 0.5f, 0.4f, kMenuTitles, 0, 0.4921875f, 0.99609375f, 0.65234375f) {
    // Zero is a real screen, the main menu, so only negative values keep the remembered one.
    if (returnScreen >= 0) {
        s_returnScreen = returnScreen;
    }
    AddWidget(MenuItem("graphic", kGraphics));
    AddWidget(MenuItem("sound", kSound));
    AddWidget(MenuItem("control", kControls));
    AddWidget(MenuItem("back", s_returnScreen));
}

void CMenuOptions::OnCommand(int32_t id) {
    switch (id) {
        case kGraphics:
        case kSound:
        case kControls:
            PassToOwner(id);
            break;
        default:
            // The return screen is a runtime value and cannot be a case label.
            if (id == -1 || id == s_returnScreen) {
                PassToOwner(s_returnScreen);
            }
            break;
    }
}
