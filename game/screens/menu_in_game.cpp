#include "game/screens/menu_in_game.h"

#include "game/screens/main_stage.h"
#include "game/screens/menu_items.h"

CMenuInGame::CMenuInGame(CScreen* owner) : CGuiLayoutScreen(owner, 0.5f, 0.4f) {
    AddWidget(MenuItem("continuegame", CMainStage::kScreenResume));
    AddWidget(MenuItem("restartlevel", CMainStage::kScreenRestart));
    AddWidget(MenuItem("options", CMainStage::kScreenInGameOptions));
    AddWidget(MenuItem("endgame", CMainStage::kScreenEndGame));
}

void CMenuInGame::OnCommand(int32_t id) {
    PassToOwner(id == -1 ? CMainStage::kScreenResume : id);
}
