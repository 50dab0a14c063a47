#include "game/screens/menu_character.h"

#include "game/files/player.h"
#include "game/screens/main_stage.h"
#include "game/screens/menu_items.h"

CMenuCharacter::CMenuCharacter(CMainStage& game)
    : CGuiPictureScreen(&game, 0.5f, 0.4f, kMenuTitles, 0, 0, 0.99609375f, 0.16015625f),
      m_game(game) {
    const CPlayer* profile = m_game.m_currentProfile;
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
            PassToOwner(CMainStage::kScreenNewCharacter);
            break;
        case kSelect:
            PassToOwner(CMainStage::kScreenSelectList);
            break;
        case kDelete:
            PassToOwner(CMainStage::kScreenDeleteList);
            break;
        case kStart:
            if (m_game.m_currentProfile) {
                PassToOwner(kStart);
            }
            break;
        case kBack:
        case -1:
            PassToOwner(CMainStage::kScreenMain);
            break;
        default:
            break;
    }
}
