/*
 * Asks for confirmation before quitting. "Yes" goes to the host instead of the owner, so no screen
 * change is requested while the outro starts.
 */
#include "game/screens/menu_quit.h"

#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"

CMenuQuit::CMenuQuit(CScreen* owner, CMenuHost& host)
    : CGuiPictureScreen(owner, 0.5f, 0.6f, kMenuTitles, 0, 0.8203125f, 0.99609375f, 0.98046875f),
      m_host(host) {
    AddWidget(MenuItem("yes", kYes));
    AddWidget(MenuItem("no", 0));
}

void CMenuQuit::OnCommand(int32_t id) {
    if (id == kYes) {
        m_host.StartComic(kOutroComic);
        return;
    }
    if (id == 0 || id == -1) {
        PassToOwner(0);
    }
}
