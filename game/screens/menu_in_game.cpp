/*
 * Offers the pause choices with screen numbers as their ids, so OnCommand passes them on unchanged
 * and only turns -1 into kScreenResume.
 */
#include "game/screens/menu_in_game.h"

#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"

CMenuInGame::CMenuInGame(CScreen* owner) : CGuiLayoutScreen(owner, 0.5f, 0.4f) {
    AddWidget(MenuItem("continuegame", CMenuHost::kScreenResume));
    AddWidget(MenuItem("restartlevel", CMenuHost::kScreenRestart));
    AddWidget(MenuItem("options", CMenuHost::kScreenInGameOptions));
    AddWidget(MenuItem("endgame", CMenuHost::kScreenEndGame));
}

void CMenuInGame::OnCommand(int32_t id) {
    PassToOwner(id == -1 ? CMenuHost::kScreenResume : id);
}
