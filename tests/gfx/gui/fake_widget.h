/*
 * Stands in for a real widget in screen tests. Calls from the screen become short lines such as "5
 * up 38" in a log the test owns, or values in public fields the test reads. Key-downs and clicks
 * are logged first and then passed to CGuiWidget, so its command handling still runs. Widgets may
 * share one log, which then shows the order of calls across them; it has to outlive them, because
 * the destructor writes to it too.
 */
#pragma once

#include <string>
#include <vector>

#include "gfx/gui/gui_widget.h"

// A widget that records what its screen asks of it; its hit area and height are set by the test.
class FakeWidget : public CGuiWidget {
public:
    explicit FakeWidget(int32_t id, std::vector<std::string>* log = nullptr, float height = 0.07f)
        : CGuiWidget(id), m_log(log), m_height(height) {}
    ~FakeWidget() override { Record("deleted"); }

    void SetFocused(bool focused) override {
        m_focused = focused;
        Record(focused ? "focus" : "unfocus");
    }
    void Show() override { Record("show"); }
    void Hide() override { Record("hide"); }
    void OnKeyDown(uint32_t code, uint32_t character) override {
        Record("down " + std::to_string(code));
        CGuiWidget::OnKeyDown(code, character);
        // Touches the widget after its command, as an edit field does.
        m_afterCommand = code;
    }
    void OnKeyUp(uint32_t code, uint32_t) override { Record("up " + std::to_string(code)); }
    float GetHeight() override { return m_height; }
    void SetPosition(float x, float y) override {
        m_x = x;
        m_y = y;
    }
    void OnClick(float x, float y, uint32_t buttons) override {
        Record("click");
        CGuiWidget::OnClick(x, y, buttons);
    }
    bool HitTest(float x, float y) override {
        return x >= m_left && x <= m_right && y >= m_top && y <= m_bottom;
    }
    void SetHighlight(float t) override {
        m_highlight = t;
        ++m_highlightCalls;
    }

    void SetHitArea(float left, float top, float right, float bottom) {
        m_left = left;
        m_top = top;
        m_right = right;
        m_bottom = bottom;
    }

    bool m_focused = false;
    uint32_t m_afterCommand = 0;
    float m_highlight = -1;
    int m_highlightCalls = 0;
    float m_x = -1;
    float m_y = -1;

private:
    void Record(const std::string& what) {
        if (m_log != nullptr) {
            m_log->push_back(std::to_string(GetId()) + " " + what);
        }
    }

    // May be null, in which case nothing is recorded.
    std::vector<std::string>* m_log;
    float m_height;
    // Left and top lie beyond right and bottom, so HitTest fails for every point until SetHitArea
    // is called.
    float m_left = 2, m_top = 2, m_right = -2, m_bottom = -2;
};
