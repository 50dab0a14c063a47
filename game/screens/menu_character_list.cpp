#include "game/screens/menu_character_list.h"

#include "game/files/player.h"
#include "game/screens/main_stage.h"
#include "game/screens/menu_items.h"

CMenuCharacterList::CMenuCharacterList(CMainStage& game, uint8_t mode)
    : CGuiLayoutScreen(&game, 0.5f, 0.4f), m_mode(mode), m_game(game) {
    for (CPlayer* profile = m_game.GetPlayers(); profile; profile = profile->m_next) {
        const auto id = int32_t(m_listed.size() + 1);
        // A full screen deletes the refused button with its label at once.
        if (AddWidget(MenuLiteral(profile->m_name, id)) < 0) {
            break;
        }
        m_listed.push_back(profile);
    }
    AddWidget(MenuItem("back", 0));
}

void CMenuCharacterList::OnCommand(int32_t id) {
    if (id <= 0) {
        Back();
        return;
    }
    if (size_t(id) > m_listed.size()) {
        return;
    }
    CPlayer* profile = m_listed[size_t(id - 1)];
    if (m_mode == kDeleteMode) {
        m_chosen = profile;
        PassToOwner(CMainStage::kScreenDeleteCharacter);
        return;
    }
    m_game.m_currentProfile = profile;
    Back();
}

void CMenuCharacterList::Back() {
    if (m_game.m_currentProfile) {
        m_game.CopyBindingsFrom(*m_game.m_currentProfile);
    }
    PassToOwner(CMainStage::kScreenCharacter);
}
