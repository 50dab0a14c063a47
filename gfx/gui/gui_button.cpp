/*
 * Shows a widget as one listed text label and passes focus, visibility, position and text straight
 * on to it. The static helpers hold the label style, the highlight sizes and the hit rectangle, so
 * that derived widgets can treat their own extra labels in the same way.
 */
#include "gfx/gui/gui_button.h"

#include "gfx/gui/gui_colors.h"

CGuiButton::CGuiButton(const CGfxString& text, int32_t id, uint32_t alignment)
    : CGuiWidget(id), m_label(MakeLabel(text, alignment)) {
    m_label->SetPos(0.5f, 0.05f);
}

std::unique_ptr<CGuiButton> CGuiButton::CGuiButtonAligned(const CGfxString& text, int32_t id,
                                                          uint32_t alignment) {
    return std::make_unique<CGuiButton>(text, id, alignment);
}

CGuiListedPtr<CGfx2DText> CGuiButton::MakeLabel(const CGfxString& text, uint32_t alignment) {
    auto label = MakeListed<CGfx2DText>(GetDefaultFont());
    label->SetText(text);
    gui_colors::Apply(*label, gui_colors::kUnfocused);
    label->SetType(alignment);
    return label;
}

void CGuiButton::ApplyHighlight(CGfx2DElement& label, float t) {
    // The growth is linear: t = 0 gives 0.45 by 0.6 and t = 1 gives 0.55 by 0.7.
    label.SetScale(0.45f + 0.1f * t, 0.6f + 0.1f * t);
}

bool CGuiButton::HitsAround(CGfx2DElement& element, float x, float y) {
    float px = 0;
    float py = 0;
    element.GetPos(px, py);
    const float w = element.GetScaledWidth();
    const float h = element.GetScaledHeight();
    // The position is taken as the centre: at x 0.5 with a width of 0.2 the hits run from 0.4 to
    // 0.6.
    const float left = px - w / 2;
    const float top = py - h / 2;
    return left <= x && x <= left + w && top <= y && y <= top + h;
}

void CGuiButton::SetFocused(bool focused) {
    gui_colors::Apply(*m_label, gui_colors::ForFocus(focused));
}

void CGuiButton::Show() {
    m_label->Show();
}

void CGuiButton::Hide() {
    m_label->Hide();
}

void CGuiButton::SetPosition(float x, float y) {
    m_label->SetPos(x, y);
}

bool CGuiButton::HitTest(float x, float y) {
    return HitsAround(*m_label, x, y);
}

void CGuiButton::SetHighlight(float t) {
    ApplyHighlight(*m_label, t);
}

void CGuiButton::SetText(const CString& text) {
    m_label->SetText(text);
}
