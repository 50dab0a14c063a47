/*
 * Offers the worlds open to a profile and passes the chosen item's id to the owner as the next
 * screen number.
 */
#include "game/screens/menu_world.h"

#include "game/files/player.h"
#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"
#include "game/stage/difficulty.h"

namespace {

constexpr const char* kWorldKeys[] = {"fearfulforest", "sheltermountains", "castleofmagnolia",
                                      "shiwerswamp", "cavernofpalustris"};

}  // namespace

CMenuWorld::CMenuWorld(CScreen* owner, const CPlayer* profile)
    : CGuiLayoutScreen(owner, 0.5f, 0.45f),
      m_name(MenuNameLabel(profile ? profile->m_name : CString())) {
    // A negative difficulty opens nothing: it becomes a value past the table.
    const auto difficulty = static_cast<uint32_t>(GetCurrentDifficulty());
    for (uint32_t world = 0; world < std::size(kWorldKeys); ++world) {
        // World 0 is accepted before the profile is looked at, and the null test guards the call
        // after it.
        if (world == 0 || (profile && profile->IsLevelUnlocked(difficulty, world, 0))) {
            // The id follows the world, not the position in the list: world 3 is 0x203 even when
            // world 2 is left out.
            AddWidget(MenuItem(kWorldKeys[world], kFirstWorld + int32_t(world)));
        }
    }
    AddWidget(MenuItem("back", kBack));
}

void CMenuWorld::OnCommand(int32_t id) {
    PassToOwner(id == -1 ? CMenuHost::kScreenCharacter : id);
}

void CMenuWorld::Hide() {
    CGuiLayoutScreen::Hide();
    m_name->Hide();
}
