/*
 * Takes the host's choice of network game and goes on to the difficulty screen, calling the host
 * directly because there is no owner to pass commands to.
 */
#include "game/screens/menu_game_type.h"

#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"

namespace {

constexpr int32_t kHeadToHead = 0;
constexpr int32_t kCooperative = 1;

}  // namespace

CMenuGameType::CMenuGameType(CMenuHost& host)
    : CGuiLayoutScreen(nullptr, 0.5f, 0.4f), m_host(host) {
    AddWidget(MenuItem("headtohead", kHeadToHead));
    AddWidget(MenuItem("cooperative", kCooperative));
}

void CMenuGameType::OnCommand(int32_t id) {
    switch (id) {
        // Here 0 is a real choice and not a back button. The mode is set before the next screen
        // opens.
        case kHeadToHead:
        case kCooperative:
            m_host.SetCooperative(id == kCooperative);
            m_host.ShowScreen(CMenuHost::kScreenNetworkDifficulty);
            break;
        case -1:
            m_host.ShowScreen(CMenuHost::kScreenMain);
            break;
        default:
            break;
    }
}
