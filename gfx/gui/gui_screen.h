#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gfx/gui/gui_widget.h"
#include "gfx/gui/screen.h"

// A menu screen of up to 32 widgets driven by the keyboard. Up and Down move the focus over the
// enabled widgets (wrapping), every other key goes to the focused widget, and a focus change
// fades the highlight from the old widget to the new one over 500 ms.
class CGuiScreen : public CScreen {
public:
    static constexpr int32_t kMaxWidgets = 32;
    static constexpr int32_t kFadeMilliseconds = 500;
    static constexpr uint32_t kKeyUp = 38;
    static constexpr uint32_t kKeyDown = 40;

    CGuiScreen(CScreen* owner, float x, float y);
    ~CGuiScreen() override;

    void OnKeyDown(uint32_t code, uint32_t character) override;
    void OnKeyUp(uint32_t code, uint32_t character) override;
    // Drives the highlight fade.
    void OnFrame() override;

    // Takes the widget; returns its index, or -1 when the screen is full, in which case the
    // widget is deleted at once.
    virtual int32_t AddWidget(std::unique_ptr<CGuiWidget> widget);
    virtual void Show();
    virtual void Hide();
    virtual void OnMouseButton(float x, float y, uint32_t buttons);
    virtual void OnMouseMove(float x, float y);
    // Focuses a held widget and restarts the fade; an index that holds no widget is ignored.
    virtual void SetFocus(int32_t index);

    int32_t GetWidgetCount() const { return m_count; }
    CGuiWidget* GetWidget(int32_t index) const;
    int32_t GetFocus() const { return m_focus; }
    int32_t GetPreviousFocus() const { return m_previousFocus; }

protected:
    void HideUntilDeleted() override { Hide(); }
    float GetOriginX() const { return m_originX; }
    float GetOriginY() const { return m_originY; }

private:
    // The next enabled widget from the focus in the given direction (+1 or -1), wrapping; the
    // focus itself when no other is enabled.
    int32_t NextFocusable(int32_t direction) const;
    CGuiWidget* FocusedWidget() const { return GetWidget(m_focus); }

    std::array<std::unique_ptr<CGuiWidget>, kMaxWidgets> m_widgets;
    int32_t m_count = 0;
    int32_t m_focus = -1;
    int32_t m_previousFocus = -1;
    uint32_t m_focusTime = 0;
    float m_originX;
    float m_originY;
};
