/*
 * Collects a name and has the host create the profile; both creating and cancelling lead to the
 * character screen.
 */
#include "game/screens/menu_new_character.h"

#include "foundation/local_text.h"
#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"
#include "gfx/gui/gui_edit_field.h"

CMenuNewCharacter::CMenuNewCharacter(CScreen* owner, CMenuHost& host)
    : CGuiLayoutScreen(owner, 0.5f, 0.4f), m_host(host) {
    // The field is given the address of m_name, which OnCommand later reads.
    AddWidget(std::make_unique<CGuiEditField>(CGfxLocalText::Lookup("playername"), &m_name, 0,
                                              kMaxNameLength, CGuiEditField::kNoMask, 1));
    AddWidget(MenuItem("create", 1));
    AddWidget(MenuItem("cancel", 2));
}

void CMenuNewCharacter::OnCommand(int32_t id) {
    if (id == 1) {
        // Creation comes first so that the new profile is already current when the owner changes
        // screens.
        m_host.CreatePlayer(m_name);
        PassToOwner(CMenuHost::kScreenCharacter);
        return;
    }
    if (id == 2 || id == -1) {
        PassToOwner(CMenuHost::kScreenCharacter);
    }
}
