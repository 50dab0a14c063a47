#pragma once

#include <cstdint>
#include <vector>

#include "gfx/gui/gui_layout_screen.h"
#include "platform/classlib/cstring.h"

class CGameSettings;
class CMenuHost;
class CGuiButton;

// A screen whose items bind keys: choosing a binding's item waits for the next key down that has
// a name and is not bound elsewhere, and binds it. While it waits the screen takes no commands,
// so it cannot be left.
class CMenuKeyBinding : public CGuiLayoutScreen {
public:
    static constexpr int32_t kNoCapture = -1;

    void OnKeyDown(uint32_t code, uint32_t character) override;

    int32_t GetCapture() const { return m_capture; }
    bool IsCapturing() const { return m_capture != kNoCapture; }
    CGuiButton* GetBindingButton(size_t index) const { return m_bindings[index].button; }

protected:
    CMenuKeyBinding(CScreen* owner, CMenuHost& host, float x, float y);

    // Adds the binding's item for the settings field; its label is the text key's text and the
    // key name, unless a label is given.
    void AddBinding(const char* textKey, uint32_t* field, int32_t id,
                    const CString& label = CString());
    // Starts the capture when the id is a binding's; false for other ids.
    bool StartCapture(int32_t id);
    // After a key was bound, for screens that keep copies of their keys.
    virtual void OnBound(size_t /*index*/, uint32_t /*code*/) {}

    // The game's settings.
    CGameSettings& Settings();

    // The game that opened the screen, which outlives it.
    CMenuHost& m_host;

private:
    struct Binding {
        const char* textKey;
        uint32_t* field;
        int32_t id;
        CGuiButton* button;  // owned through the widget list
    };
    void SetLabel(const Binding& binding, const CString& text);

    std::vector<Binding> m_bindings;
    int32_t m_capture = kNoCapture;
};
