/*
 * Value changes by key go through SetValue, which writes the clamped number through m_value and
 * resizes the bar. A caller's number must therefore outlive the slider.
 */
#include "gfx/gui/gui_slider.h"

#include <algorithm>

#include "gfx/resources/material.h"

CGuiSlider::CGuiSlider(const CGfxString& caption, int32_t* value, int32_t id)
    : CGuiButton(caption, id), m_bar(MakeListed<CGfx2DSprite>()), m_value(value) {
    m_bar->GetMaterial()->GetTextureStages().AddTexture("gui_loadprogress");
    m_bar->SetPos(0.5f, 0.5f);
    m_bar->SetSize(kBarWidth, kBarHeight);
    m_bar->SetColor(1, 1, 1, 1);
    m_bar->SetUV(0, 0.4f, 1, 0.6f);
    m_bar->SetType(CGfx2DSprite::kTopLeft);
    // The early return leaves the bar at full width, which already matches 100 of the default
    // maximum 100.
    if (m_value == nullptr) {
        m_ownedValue = std::make_unique<int32_t>(100);
        m_value = m_ownedValue.get();
        return;
    }
    // This may clamp the caller's number; no command goes out, as there is no parent yet.
    SetValue(*m_value);
}

std::unique_ptr<CGuiSlider> CGuiSlider::CGuiSliderOwned(const CGfxString& caption, int32_t id) {
    return std::make_unique<CGuiSlider>(caption, nullptr, id);
}

CGuiSlider::~CGuiSlider() = default;

void CGuiSlider::SetValue(int32_t value) {
    // Neither bound can be negative, so a maximum of 0 (or below) pins the value to 0.
    *m_value = std::max(0, std::min(value, m_maximum));
    const float share = m_maximum > 0 ? float(*m_value) / float(m_maximum) : 0.0f;
    const float width = m_maximum > 0 ? float(*m_value) * kBarWidth / float(m_maximum) : 0.0f;
    // Width and texture share shrink together, so the picture is cut, not squeezed: 30 of 100
    // gives width 0.15 and share 0.3.
    m_bar->SetSize(width, kBarHeight);
    m_bar->SetUV(0, 0.4f, share, 0.6f);
    SendCommand();
}

void CGuiSlider::OnKeyDown(uint32_t code, uint32_t /*character*/) {
    if (code == kKeyLeft) {
        SetValue(*m_value - m_step);
    } else if (code == kKeyRight) {
        SetValue(*m_value + m_step);
    }
}

void CGuiSlider::SetPosition(float x, float y) {
    GetLabel()->SetPos(x, y);
    m_bar->SetPos(x - kBarWidth / 2, y + CGuiButton::kHeight / 2);
}
