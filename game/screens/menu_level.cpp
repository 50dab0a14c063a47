/*
 * Lists the levels of one world that the profile may enter, under a label with the profile's name.
 * The label is not one of the layout's widgets, so Hide has to hide it separately.
 */
#include "game/screens/menu_level.h"

#include "game/files/player.h"
#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"
#include "game/stage/difficulty.h"

namespace {

constexpr const char* kLevelKeys[] = {"level1", "level2", "level3", "level4"};

}  // namespace

CMenuLevel::CMenuLevel(CScreen* owner, const CPlayer* profile,
                       const std::array<int32_t, kLevelsPerWorld>& levelScreens)
    : CGuiLayoutScreen(owner, 0.5f, 0.45f),
      m_name(MenuNameLabel(profile ? profile->m_name : CString())) {
    const auto difficulty = static_cast<uint32_t>(GetCurrentDifficulty());
    // Screen numbers become level numbers by subtracting 0x300: a first screen of 0x304 gives
    // level 4.
    const uint32_t world =
        CPlayer::GetWorldOfLevel(uint32_t(levelScreens[0] - CMenuHost::kScreenFirstLevel));
    for (uint32_t level = 0; level < kLevelsPerWorld; ++level) {
        // Testing level 0 first offers it even without a profile, and the null check guards the
        // call.
        if (level == 0 || (profile && profile->IsLevelUnlocked(difficulty, world, level))) {
            AddWidget(MenuItem(kLevelKeys[level], levelScreens[level]));
        }
    }
    AddWidget(MenuItem("back", kBack));
}

void CMenuLevel::OnCommand(int32_t id) {
    PassToOwner(id == -1 ? CMenuHost::kScreenCharacter : id);
}

void CMenuLevel::Hide() {
    CGuiLayoutScreen::Hide();
    m_name->Hide();
}
