/*
 * Shows the current profile's name above the profile buttons and turns each button into a screen
 * number for the owner. The host is asked for the profile at construction, for the title, and
 * again when the start button is pressed.
 */
#include "game/screens/menu_character.h"

#include "game/files/player.h"
#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"

CMenuCharacter::CMenuCharacter(CScreen* owner, CMenuHost& host)
    : CGuiPictureScreen(owner, 0.5f, 0.4f, kMenuTitles, 0, 0, 0.99609375f, 0.16015625f),
      m_host(host) {
    const CPlayer* profile = m_host.GetCurrentProfile();
    // The id -2 matches no case of OnCommand, so the name does nothing when it is chosen.
    auto name = MenuLiteral(profile ? profile->m_name : CString(kNoProfile), -2);
    name->GetLabel()->SetColor(1.0f, 0.8f, 0.6f, 1.0f);
    AddWidget(std::move(name));
    AddWidget(MenuLiteral(CString(), -1));
    AddWidget(MenuItem("createnewcharacter", kCreate));
    AddWidget(MenuItem("selectcharacter", kSelect));
    AddWidget(MenuItem("deletecharacter", kDelete));
    AddWidget(MenuItem("startgame", kStart));
    AddWidget(MenuItem("back", kBack));
}

void CMenuCharacter::OnCommand(int32_t id) {
    switch (id) {
        case kCreate:
            PassToOwner(CMenuHost::kScreenNewCharacter);
            break;
        case kSelect:
            PassToOwner(CMenuHost::kScreenSelectList);
            break;
        case kDelete:
            PassToOwner(CMenuHost::kScreenDeleteList);
            break;
        case kStart:
            // kStart goes on unchanged as the number 0x105; with no current profile nothing is
            // sent and this screen stays.
            if (m_host.GetCurrentProfile()) {
                PassToOwner(kStart);
            }
            break;
        case kBack:
        case -1:
            PassToOwner(CMenuHost::kScreenMain);
            break;
        default:
            break;
    }
}
