#include "game/screens/menu_level_end.h"

#include "game/screens/main_stage.h"
#include "game/screens/menu_items.h"

CMenuLevelEnd::CMenuLevelEnd(CMainStage& game, bool won)
    : CGuiLayoutScreen(&game, 0.5f, 0.4f), m_game(game) {
    const bool connected = m_game.IsConnected();
    if (connected && !m_game.m_host) {
        AddWidget(MenuItem("waitingforserver", -1));
        return;
    }
    if (!connected || !won) {
        AddWidget(MenuItem("restartlevel", CMainStage::kScreenRestart));
    }
    AddWidget(MenuItem("endgame", CMainStage::kScreenEndGame));
}

void CMenuLevelEnd::OnCommand(int32_t id) {
    PassToOwner(id == -1 ? CMainStage::kScreenEndGame : id);
}
