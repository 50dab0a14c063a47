#pragma once

#include "game/screens/menu_key_binding.h"

class CGuiListBox;

// The control options: the two dodge keys, the way to the spell buttons and, with a game
// controller, the choice between mouse and controller. Leaving stores the bindings in the
// current profile.
class CMenuControls : public CMenuKeyBinding {
public:
    static constexpr int32_t kNoDevice = 0;
    static constexpr int32_t kBack = 0x24;
    static constexpr int32_t kLeft = 0x25;
    static constexpr int32_t kRight = 0x26;
    static constexpr int32_t kDevice = 0x27;
    static constexpr int32_t kSpellButtons = 0x28;

    CMenuControls(CScreen* owner, CMenuHost& host);
    void OnCommand(int32_t id) override;

    CGuiListBox* GetDeviceList() const { return m_deviceList; }

protected:
    void OnBound(size_t index, uint32_t code) override;

private:
    uint32_t m_leftKey = 0;
    uint32_t m_rightKey = 0;
    CString m_deviceChoice;
    // Only with a game controller; owned through the widget list.
    CGuiListBox* m_deviceList = nullptr;
};
