#pragma once

#include "gfx/gui/gui_button.h"

// A one-line text input over the caller's string. While the field has the focus the string ends
// in the caret '_'; typed printable characters go in before it, Backspace takes the one before
// it, and Enter sends the command with the bare text. A mask character hides the text.
class CGuiEditField : public CGuiButton {
public:
    static constexpr uint32_t kKeyBackspace = 8;
    static constexpr char kCaret = '_';
    static constexpr char kNoMask = ' ';

    // The target must outlive the field. Layouts 0 to 4 place caption and value (see SetPosition).
    CGuiEditField(const CGfxString& caption, CString* target, int32_t id, int32_t maxLength,
                  char mask, int32_t layout);
    ~CGuiEditField() override;

    void SetFocused(bool focused) override;
    void Show() override;
    void Hide() override;
    void OnKeyDown(uint32_t code, uint32_t character) override;
    void OnKeyUp(uint32_t /*code*/, uint32_t /*character*/) override {}
    float GetHeight() override;
    // 0: value at (x, y); 1: caption above value; 2: caption right, value left; 3: value above
    // caption; 4: caption left, value right; others place nothing.
    void SetPosition(float x, float y) override;
    void OnClick(float x, float y, uint32_t buttons) override {
        CGuiWidget::OnClick(x, y, buttons);
    }
    bool HitTest(float x, float y) override { return HitsAround(*m_value, x, y); }
    void SetHighlight(float t) override { CGuiButton::SetHighlight(t); }
    // The target, with the caret while focused.
    CString GetText() override { return *m_target; }
    void SetText(const CString& text) override;

    // A character the field takes: printable in the Windows-1252 code page.
    static bool IsPrintable(uint8_t character);

    CGfx2DText* GetValueLabel() const { return m_value.get(); }

private:
    void Refresh();
    // The owner may change the target at any time, so the caret counts only while it is there.
    bool CaretShown() const {
        return m_hasCaret && !m_target->empty() && m_target->back() == kCaret;
    }
    size_t TextLength() const { return m_target->size() - (CaretShown() ? 1 : 0); }
    void AddCaret();
    void RemoveCaret();
    void Insert(char character);
    void Erase();

    CGuiListedPtr<CGfx2DText> m_value;
    CString* m_target;
    int32_t m_maxLength;
    char m_mask;
    int32_t m_layout;
    bool m_focused = false;
    bool m_hasCaret = false;
};
