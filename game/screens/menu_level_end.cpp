/*
 * Chooses the items from the network role and the result, once, at construction; OnCommand then
 * passes their screen numbers on, with -1 becoming kScreenEndGame.
 */
#include "game/screens/menu_level_end.h"

#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"

CMenuLevelEnd::CMenuLevelEnd(CScreen* owner, const CMenuHost& host, bool won)
    : CGuiLayoutScreen(owner, 0.5f, 0.4f) {
    const CMenuHost::NetworkRole role = host.GetNetworkRole();
    const bool connected = role != CMenuHost::NetworkRole::kNone;
    if (role == CMenuHost::NetworkRole::kJoined) {
        AddWidget(MenuItem("waitingforserver", -1));
        return;
    }
    // A single player gets the restart whatever won says; for a host, won removes it.
    if (!connected || !won) {
        AddWidget(MenuItem("restartlevel", CMenuHost::kScreenRestart));
    }
    AddWidget(MenuItem("endgame", CMenuHost::kScreenEndGame));
}

void CMenuLevelEnd::OnCommand(int32_t id) {
    PassToOwner(id == -1 ? CMenuHost::kScreenEndGame : id);
}
