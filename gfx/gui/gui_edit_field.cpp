/*
 * Edits the caller's string in place and mirrors it in a second label beside the caption. The
 * caret is a real character at the end of that string, so editing goes through TextLength, which
 * leaves it out. Focus adds and removes the caret, and Refresh has to follow a change of the
 * string before the label shows it.
 */
#include "gfx/gui/gui_edit_field.h"

#include "gfx/gui/gui_colors.h"

CGuiEditField::CGuiEditField(const CGfxString& caption, CString* target, int32_t id,
                             int32_t maxLength, char mask, int32_t layout)
    : CGuiButton(caption, id),
      m_value(MakeLabel("", CGfx2DText::kCentre)),
      m_target(target),
      m_maxLength(maxLength),
      m_mask(mask),
      m_layout(layout) {
    // Reads the target at once, so it must already be valid and not null.
    Refresh();
    m_value->SetPos(0.5f, 0.5f);
}

CGuiEditField::~CGuiEditField() = default;

bool CGuiEditField::IsPrintable(uint8_t character) {
    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in the code page.
    switch (character) {
        // The delete control character, which lies above the 0x20 limit and so needs its own case.
        case 0x7F:
        case 0x81:
        case 0x8D:
        case 0x8F:
        case 0x90:
        case 0x9D:
            return false;
        default:
            return character >= 0x20;
    }
}

void CGuiEditField::AddCaret() {
    // The flag is still false on first focus, so an underscore belonging to the text is not taken
    // for the caret: "ab_" becomes "ab__".
    if (!CaretShown()) {
        m_target->push_back(kCaret);
    }
    m_hasCaret = true;
}

void CGuiEditField::RemoveCaret() {
    // When the owner has replaced the string and the caret is gone, nothing is cut off; only the
    // flag is cleared.
    if (CaretShown()) {
        m_target->pop_back();
    }
    m_hasCaret = false;
}

void CGuiEditField::Refresh() {
    if (m_mask == kNoMask) {
        m_value->SetText(*m_target);
        return;
    }
    // The mask covers the text alone and the caret is added in clear: "abc_" with mask '*' shows
    // as "***_".
    CString shown(TextLength(), m_mask);
    if (CaretShown()) {
        shown.push_back(kCaret);
    }
    m_value->SetText(shown);
}

void CGuiEditField::SetFocused(bool focused) {
    m_focused = focused;
    if (focused) {
        AddCaret();
    } else {
        RemoveCaret();
    }
    gui_colors::Apply(*m_value, gui_colors::ForFocus(focused));
    Refresh();
    CGuiButton::SetFocused(focused);
}

void CGuiEditField::Insert(char character) {
    // TextLength is the index of the caret, or the end without one: 'c' put into "ab_" goes to
    // index 2 and gives "abc_".
    m_target->insert(TextLength(), 1, character);
}

void CGuiEditField::Erase() {
    // Needs at least one character before the caret, which OnKeyDown checks; with none the index
    // would wrap around and erase would throw.
    m_target->erase(TextLength() - 1, 1);
}

void CGuiEditField::OnKeyDown(uint32_t code, uint32_t character) {
    if (code == kKeyBackspace) {
        if (TextLength() > 0) {
            Erase();
            Refresh();
        }
        return;
    }
    if (code == kKeyEnter) {
        // The command sees the bare text; the caret comes back only while the field keeps the
        // focus. The screen defers its own deletion to the end of the key, so this stays valid.
        RemoveCaret();
        SendCommand();
        if (m_focused) {
            AddCaret();
        }
        return;
    }
    const auto typed = uint8_t(character & 0xFF);
    // The length limit counts the text without the caret and applies to typing only; SetText takes
    // its text whole.
    if (typed == 0 || !IsPrintable(typed) || TextLength() >= size_t(m_maxLength)) {
        return;
    }
    Insert(char(typed));
    Refresh();
}

void CGuiEditField::SetText(const CString& text) {
    *m_target = CaretShown() ? text + kCaret : text;
    Refresh();
}

float CGuiEditField::GetHeight() {
    // Side by side layouts count the value's height alone, stacked ones add the caption's, and an
    // unknown layout takes no room.
    switch (m_layout) {
        case 0:
        case 2:
        case 4:
            return m_value->GetScaledHeight();
        case 1:
        case 3:
            return GetLabel()->GetScaledHeight() + m_value->GetScaledHeight();
        default:
            return 0;
    }
}

void CGuiEditField::SetPosition(float x, float y) {
    CGfx2DText& caption = *GetLabel();
    const float cw = caption.GetScaledWidth();
    const float vw = m_value->GetScaledWidth();
    const float ch = caption.GetScaledHeight();
    switch (m_layout) {
        case 0:
            // The caption is not moved in this layout.
            m_value->SetPos(x, y);
            break;
        case 1:
            caption.SetPos(x, y);
            m_value->SetPos(x, y + ch);
            break;
        case 2:
            // Moving a centred label by 0.8 of its width leaves 0.3 of that width free next to x:
            // a caption 0.2 wide has its centre at x + 0.16 and its left edge at x + 0.06.
            caption.SetPos(x + cw * 0.8f, y);
            m_value->SetPos(x - vw * 0.8f, y);
            break;
        case 3:
            caption.SetPos(x, y + ch);
            m_value->SetPos(x, y);
            break;
        case 4:
            caption.SetPos(x - cw * 0.8f, y);
            m_value->SetPos(x + vw * 0.8f, y);
            break;
        default:
            break;
    }
}

void CGuiEditField::Show() {
    m_value->Show();
    CGuiButton::Show();
}

void CGuiEditField::Hide() {
    m_value->Hide();
    CGuiButton::Hide();
}
