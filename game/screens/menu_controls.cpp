#include "game/screens/menu_controls.h"

#include <cstdio>
#include <memory>

#include "foundation/local_text.h"
#include "game/files/game_settings.h"
#include "game/screens/main_stage.h"
#include "game/screens/menu_items.h"
#include "gfx/gui/gui_list_box.h"

namespace {

CString KeyLabel(const char* format, const CString& name) {
    char text[128];
    std::snprintf(text, sizeof text, format, name.c_str());
    return text;
}

}  // namespace

CMenuControls::CMenuControls(CMainStage& game) : CMenuKeyBinding(game, 0.5f, 0.4f) {
    CGameSettings& settings = Settings();
    m_leftKey = settings.m_keyLeft;
    m_rightKey = settings.m_keyRight;
    AddBinding("left", &settings.m_keyLeft, kLeft,
               KeyLabel("Left : %s", settings.GetKeyName(m_leftKey)));
    AddBinding("right", &settings.m_keyRight, kRight,
               KeyLabel("Right : %s", settings.GetKeyName(m_rightKey)));
    AddWidget(MenuItem("spellbuttons", kSpellButtons));
    CGameInput& input = game.GetContext().input;
    if (input.HasJoystick()) {
        auto list = std::make_unique<CGuiListBox>(CGfxLocalText::Lookup("controldevice"),
                                                  &m_deviceChoice, kDevice, true);
        list->AddEntry(CGfxLocalText::Lookup("mouse").ToCString());
        list->AddEntry(CGfxLocalText::Lookup("joystick").ToCString());
        if (input.GetInputDevice() == CGameInput::kInputJoystick) {
            list->SetSelection(1);
        }
        m_deviceList = list.get();
        if (AddWidget(std::move(list)) < 0) {
            m_deviceList = nullptr;
        }
    } else {
        AddWidget(MenuItem("controldevicemouse", kNoDevice));
    }
    AddWidget(MenuItem("back", kBack));
}

void CMenuControls::OnBound(size_t index, uint32_t code) {
    (index == 0 ? m_leftKey : m_rightKey) = code;
}

void CMenuControls::OnCommand(int32_t id) {
    if (IsCapturing() || StartCapture(id)) {
        return;
    }
    switch (id) {
        case kSpellButtons:
            PassToOwner(CMainStage::kScreenSpells);
            break;
        case kDevice:
            if (m_deviceList) {
                m_game.GetContext().input.SetInputDevice(m_deviceList->GetCurrent() == 1
                                                             ? CGameInput::kInputJoystick
                                                             : CGameInput::kInputMouse);
            }
            break;
        case kBack:
        case -1:
            if (m_game.m_currentProfile) {
                m_game.CopyBindingsTo(*m_game.m_currentProfile);
            }
            PassToOwner(CMainStage::kScreenOptionsAgain);
            break;
        default:
            break;
    }
}
