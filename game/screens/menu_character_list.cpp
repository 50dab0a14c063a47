/*
 * Builds one button per profile from the host's linked list and keeps the matching pointers, so
 * that a button id leads back to its profile. Depending on the mode, a pick becomes the current
 * profile or is kept for the owner to read.
 */
#include "game/screens/menu_character_list.h"

#include "game/files/game_settings.h"
#include "game/files/player.h"
#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"

CMenuCharacterList::CMenuCharacterList(CScreen* owner, CMenuHost& host, uint8_t mode)
    : CGuiLayoutScreen(owner, 0.5f, 0.4f), m_mode(mode), m_host(host) {
    for (CPlayer* profile = m_host.GetPlayers(); profile; profile = profile->m_next) {
        // Ids start at 1 because 0 is the back button. A refused button ends the loop before
        // push_back, so ids and m_listed stay in step.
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
        // Stored before the command goes out, so that it is set while the owner handles the
        // number.
        m_chosen = profile;
        PassToOwner(CMenuHost::kScreenDeleteCharacter);
        return;
    }
    m_host.SetCurrentProfile(profile);
    Back();
}

void CMenuCharacterList::Back() {
    // With no current profile the settings keep the bindings they have.
    if (CPlayer* current = m_host.GetCurrentProfile()) {
        m_host.GetSettings().CopyBindingsFrom(*current);
    }
    PassToOwner(CMenuHost::kScreenCharacter);
}
