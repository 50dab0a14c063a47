#include "game/screens/menu_character_list.h"

#include "game/files/player.h"
#include "game/screens/main_stage.h"
#include "game/screens/menu_items.h"

CMenuCharacterList::CMenuCharacterList(CScreen* owner, uint8_t mode)
    : CGuiLayoutScreen(owner, 0.5f, 0.4f), m_mode(mode) {
    CMainStage* game = CMainStage::Get();
    for (CPlayer* profile = game ? game->GetPlayers() : nullptr; profile;
         profile = profile->m_next) {
        const auto id = int32_t(m_listed.size() + 1);
        // A full screen deletes the refused button with its label at once.
        if (AddWidget(MenuLiteral(profile->m_name, id)) < 0) {
            break;
        }
        m_listed.push_back(profile);
    }
    AddWidget(MenuItem("back", 0));
}

void CMenuCharacterList::Command(int32_t id) {
    CEventScope scope(*this);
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
        CScreen::Command(CMainStage::kScreenDeleteCharacter);
        return;
    }
    if (CMainStage* game = CMainStage::Get()) {
        game->m_currentProfile = profile;
    }
    Back();
}

void CMenuCharacterList::Back() {
    CMainStage* game = CMainStage::Get();
    if (game && game->m_currentProfile) {
        game->CopyBindingsFrom(*game->m_currentProfile);
    }
    CScreen::Command(CMainStage::kScreenCharacter);
}
