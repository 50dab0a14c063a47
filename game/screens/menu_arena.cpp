/*
 * Offers hosting or joining a network game and turns each button into the number of the screen to
 * open, which goes to the owner.
 */
#include "game/screens/menu_arena.h"

#include "game/screens/menu_host.h"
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

void CMenuArena::OnCommand(int32_t id) {
    switch (id) {
        case kCreateArena:
            PassToOwner(CMenuHost::kScreenWaitPlayer);
            break;
        case kJoinArena:
            PassToOwner(CMenuHost::kScreenServerList);
            break;
        // 0 is the back button and -1 is Escape; an id outside these cases leaves the screen open.
        case 0:
        case -1:
            PassToOwner(CMenuHost::kScreenMain);
            break;
        default:
            break;
    }
}
