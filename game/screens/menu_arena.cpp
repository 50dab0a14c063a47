#include "game/screens/menu_arena.h"

#include "game/screens/main_stage.h"
#include "game/screens/menu_items.h"

namespace {

constexpr int32_t kCreateArena = 0x201;
constexpr int32_t kJoinArena = 0x202;

}  // namespace

CMenuArena::CMenuArena(CScreen* owner)
    : CGuiPictureScreen(owner, 0.5f, 0.4f, kMenuTitles, 0, 0.328125f, 0.99609375f, 0.48828125f) {
    AddWidget(MenuItem("createarena", kCreateArena));
    AddWidget(MenuItem("joinarena", kJoinArena));
    AddWidget(MenuItem("back", 0));
}

void CMenuArena::Command(int32_t id) {
    CEventScope scope(*this);
    switch (id) {
        case kCreateArena:
            CScreen::Command(CMainStage::kScreenWaitPlayer);
            break;
        case kJoinArena:
            CScreen::Command(CMainStage::kScreenServerList);
            break;
        case 0:
        case -1:
            CScreen::Command(CMainStage::kScreenMain);
            break;
        default:
            break;
    }
}
