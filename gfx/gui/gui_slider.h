#pragma once

#include <memory>

#include "gfx/2d/2d_sprite.h"
#include "gfx/gui/gui_button.h"

// A caption over a bar whose length shows a value 0..maximum. Left and Right move the value by
// the step, clamped, and every change (also one that stays at a limit) sends the command.
class CGuiSlider : public CGuiButton {
public:
    static constexpr float kHeight = 0.17f;
    static constexpr float kBarWidth = 0.5f;
    static constexpr float kBarHeight = 0.08f;

    // Shows the caller's value at once; without one the slider keeps its own, starting at 100.
    CGuiSlider(const CGfxString& caption, int32_t* value, int32_t id);
    static std::unique_ptr<CGuiSlider> CGuiSliderOwned(const CGfxString& caption, int32_t id);
    ~CGuiSlider() override;

    void OnKeyDown(uint32_t code, uint32_t character) override;
    float GetHeight() override { return kHeight; }
    void SetPosition(float x, float y) override;

    // Clamps to 0..maximum, redraws the bar and, once the slider has a screen, sends the command.
    virtual void SetValue(int32_t value);

    int32_t GetValue() const { return *m_value; }
    void SetStep(int32_t step) { m_step = step; }
    int32_t GetStep() const { return m_step; }
    void SetMaximum(int32_t maximum) { m_maximum = maximum; }
    int32_t GetMaximum() const { return m_maximum; }
    CGfx2DSprite* GetBar() const { return m_bar.get(); }

private:
    CGuiListedPtr<CGfx2DSprite> m_bar;
    int32_t m_step = 5;
    int32_t m_maximum = 100;
    std::unique_ptr<int32_t> m_ownedValue;
    int32_t* m_value;
};
