#include "game/screens/menu_level_end.h"

#include "game/screens/main_stage.h"
#include "game/screens/menu_items.h"

CMenuLevelEnd::CMenuLevelEnd(CScreen* owner, bool won) : CGuiLayoutScreen(owner, 0.5f, 0.4f) {
    const CMainStage* game = CMainStage::Get();
    const bool connected = game && game->IsConnected();
    if (connected && !game->m_host) {
        AddWidget(MenuItem("waitingforserver", -1));
        return;
    }
    if (!connected || !won) {
        AddWidget(MenuItem("restartlevel", CMainStage::kScreenRestart));
    }
    AddWidget(MenuItem("endgame", CMainStage::kScreenEndGame));
}

void CMenuLevelEnd::Command(int32_t id) {
    CEventScope scope(*this);
    CScreen::Command(id == -1 ? CMainStage::kScreenEndGame : id);
}
