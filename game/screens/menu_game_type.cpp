#include "game/screens/menu_game_type.h"

#include "game/screens/main_stage.h"
#include "game/screens/menu_items.h"

namespace {

constexpr int32_t kHeadToHead = 0;
constexpr int32_t kCooperative = 1;

}  // namespace

CMenuGameType::CMenuGameType(CMainStage& game)
    : CGuiLayoutScreen(nullptr, 0.5f, 0.4f), m_game(game) {
    AddWidget(MenuItem("headtohead", kHeadToHead));
    AddWidget(MenuItem("cooperative", kCooperative));
}

void CMenuGameType::OnCommand(int32_t id) {
    CMainStage* game = &m_game;
    switch (id) {
        case kHeadToHead:
        case kCooperative:
            game->m_cooperative = id == kCooperative;
            game->ShowScreen(CMainStage::kScreenNetworkDifficulty);
            break;
        case -1:
            game->ShowScreen(CMainStage::kScreenMain);
            break;
        default:
            break;
    }
}
