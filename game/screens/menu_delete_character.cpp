/*
 * Asks for confirmation and, on yes, removes the profile through the host in three steps: out of
 * the list, no longer current, then released. Either answer returns to the profile screen.
 */
#include "game/screens/menu_delete_character.h"

#include "game/files/player.h"
#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"

namespace {

// "Löschen" in the game's code page; the name is put in as text, never read as a format.
CString DeleteTitle(const CString& name) {
    // The escape can run straight into the rest of the word because "s" is not a hex digit.
    return "L\xF6schen " + name + " ?";
}

}  // namespace

CMenuDeleteCharacter::CMenuDeleteCharacter(CScreen* owner, CMenuHost& host, CPlayer* profile)
    : CGuiPictureScreen(owner, 0.5f, 0.6f, kMenuTitles, 0, 0.8203125f, 0.99609375f, 0.98046875f),
      m_profile(profile),
      m_host(host) {
    AddWidget(MenuLiteral(DeleteTitle(profile->m_name), -2));
    AddWidget(MenuLiteral(CString(), -1));
    AddWidget(MenuItem("yes", 1));
    AddWidget(MenuItem("no", 0));
}

void CMenuDeleteCharacter::OnCommand(int32_t id) {
    if (id == 1) {
        m_host.DeletePlayer(m_profile);
        // The current profile is cleared before the release, so the host is not left pointing at a
        // deleted one.
        if (m_host.GetCurrentProfile() == m_profile) {
            m_host.SetCurrentProfile(nullptr);
        }
        m_host.ReleaseDeletedPlayer(m_profile);
        PassToOwner(CMenuHost::kScreenCharacter);
        return;
    }
    if (id == 0 || id == -1) {
        PassToOwner(CMenuHost::kScreenCharacter);
    }
}
