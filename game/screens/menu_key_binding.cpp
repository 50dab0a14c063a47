/*
 * Rebinds keys in two steps. StartCapture marks one entry of m_bindings as waiting, and the next
 * acceptable OnKeyDown writes the code through that entry's field pointer straight into the
 * settings. m_capture links the two steps and is an index into m_bindings, not an item id.
 */
#include "game/screens/menu_key_binding.h"

#include "foundation/local_text.h"
#include "game/files/game_settings.h"
#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"

namespace {

CString BindingText(const char* textKey) {
    return CGfxLocalText::Lookup(textKey).ToCString();
}

}  // namespace

CMenuKeyBinding::CMenuKeyBinding(CScreen* owner, CMenuHost& host, float x, float y)
    : CGuiLayoutScreen(owner, x, y), m_host(host) {}

CGameSettings& CMenuKeyBinding::Settings() {
    return m_host.GetSettings();
}

void CMenuKeyBinding::AddBinding(const char* textKey, uint32_t* field, int32_t id,
                                 const CString& label) {
    const CString shown =
        !label.empty() ? label : BindingText(textKey) + " : " + Settings().GetKeyName(*field);
    auto button = MenuLiteral(shown, id);
    CGuiButton* held = button.get();
    // The raw pointer is taken before the move empties the unique_ptr, and recorded only if the
    // widget was added.
    if (AddWidget(std::move(button)) >= 0) {
        m_bindings.push_back({textKey, field, id, held});
    }
}

bool CMenuKeyBinding::StartCapture(int32_t id) {
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        if (m_bindings[i].id == id) {
            m_capture = int32_t(i);
            SetLabel(m_bindings[i], BindingText(m_bindings[i].textKey) + " : ?");
            return true;
        }
    }
    return false;
}

void CMenuKeyBinding::SetLabel(const Binding& binding, const CString& text) {
    binding.button->Hide();
    binding.button->SetText(text);
    binding.button->Show();
}

void CMenuKeyBinding::OnKeyDown(uint32_t code, uint32_t character) {
    CEventScope scope(*this);
    if (!IsCapturing()) {
        CGuiLayoutScreen::OnKeyDown(code, character);
        return;
    }
    const CGameSettings& settings = Settings();
    const Binding& binding = m_bindings[size_t(m_capture)];
    const CString name = settings.GetKeyName(code);
    // A refused key leaves m_capture set, so the screen goes on waiting for another. The binding's
    // own field is passed along with the code to the check.
    if (name.empty() || settings.IsKeyBound(code, *binding.field)) {
        return;
    }
    *binding.field = code;
    // OnBound runs while binding still refers into m_bindings, so an override must not add
    // bindings there.
    OnBound(size_t(m_capture), code);
    SetLabel(binding, BindingText(binding.textKey) + " : " + name);
    m_capture = kNoCapture;
}
