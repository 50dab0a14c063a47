/*
 * Lets the player rebind the two dodge keys and pick the input device. The key rows point straight
 * at the fields of the game settings, while the base class runs the capture and reports its result
 * through OnBound. Commands reach the switch only when no capture is running or starting. On the
 * way back the bindings are copied from the settings into the current profile.
 */
#include "game/screens/menu_controls.h"

#include <cstdio>
#include <memory>

#include "foundation/local_text.h"
#include "game/core/game_context.h"
#include "game/files/game_settings.h"
#include "game/files/player.h"
#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"
#include "gfx/gui/gui_list_box.h"

namespace {

// Text beyond 127 characters is cut off, since snprintf keeps the last byte for the terminator.
CString KeyLabel(const char* format, const CString& name) {
    char text[128];
    std::snprintf(text, sizeof text, format, name.c_str());
    return text;
}

}  // namespace

CMenuControls::CMenuControls(CScreen* owner, CMenuHost& host)
    : CMenuKeyBinding(owner, host, 0.5f, 0.4f) {
    CGameSettings& settings = Settings();
    m_leftKey = settings.m_keyLeft;
    m_rightKey = settings.m_keyRight;
    // The order of the two calls matters: OnBound takes index 0 as the left key and any other
    // index as the right one.
    AddBinding("left", &settings.m_keyLeft, kLeft,
               KeyLabel("Left : %s", settings.GetKeyName(m_leftKey)));
    AddBinding("right", &settings.m_keyRight, kRight,
               KeyLabel("Right : %s", settings.GetKeyName(m_rightKey)));
    AddWidget(MenuItem("spellbuttons", kSpellButtons));
    CGameInput& input = m_host.GetInput();
    if (input.HasJoystick()) {
        auto list = std::make_unique<CGuiListBox>(CGfxLocalText::Lookup("controldevice"),
                                                  &m_deviceChoice, kDevice, true);
        list->AddEntry(CGfxLocalText::Lookup("mouse").ToCString());
        list->AddEntry(CGfxLocalText::Lookup("joystick").ToCString());
        if (input.GetInputDevice() == CGameInput::kInputJoystick) {
            list->SetSelection(1);
        }
        // The raw pointer is taken before the move empties the owner. It is cleared again when the
        // screen refuses the list, because the widget is then gone.
        m_deviceList = list.get();
        if (AddWidget(std::move(list)) < 0) {
            m_deviceList = nullptr;
        }
    } else {
        // Without a joystick the row only names the mouse; its id 0 matches no case of OnCommand.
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
            PassToOwner(CMenuHost::kScreenSpells);
            break;
        case kDevice:
            // Entry 1 is the joystick and entry 0 the mouse, in the order the constructor added
            // them.
            if (m_deviceList) {
                m_host.GetInput().SetInputDevice(m_deviceList->GetCurrent() == 1
                                                     ? CGameInput::kInputJoystick
                                                     : CGameInput::kInputMouse);
            }
            break;
        case kBack:
        case -1:
            if (CPlayer* current = m_host.GetCurrentProfile()) {
                Settings().CopyBindingsTo(*current);
            }
            PassToOwner(CMenuHost::kScreenOptionsAgain);
            break;
        default:
            break;
    }
}
