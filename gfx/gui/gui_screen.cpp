/*
 * Keeps the widgets in an array filled from the front and routes keys and mouse events to the
 * focused one. SetFocus notes the time of a change, and OnFrame turns the time elapsed since then
 * into highlight values. The event handlers open a CEventScope first, so a command that asks for
 * this screen's deletion cannot free it while the handler still runs.
 */
#include "gfx/gui/gui_screen.h"

#include <utility>

#include "platform/posix/clock.h"

CGuiScreen::CGuiScreen(CScreen* owner, float x, float y)
    : CScreen(owner), m_originX(x), m_originY(y) {}

CGuiScreen::~CGuiScreen() = default;

CGuiWidget* CGuiScreen::GetWidget(int32_t index) const {
    // The bound is the capacity, not m_count, because AddWidget focuses a widget before counting
    // it; a slot not yet filled gives null.
    if (index < 0 || index >= kMaxWidgets) {
        return nullptr;
    }
    return m_widgets[size_t(index)].get();
}

int32_t CGuiScreen::AddWidget(std::unique_ptr<CGuiWidget> widget) {
    if (!widget || m_count == kMaxWidgets) {
        return -1;
    }
    const int32_t index = m_count;
    CGuiWidget* added = widget.get();
    m_widgets[size_t(index)] = std::move(widget);
    // The first enabled widget takes the focus before it knows its screen.
    if (m_focus == -1 && !added->IsDisabled()) {
        SetFocus(index);
    }
    added->SetParent(this);
    ++m_count;
    return index;
}

void CGuiScreen::SetFocus(int32_t index) {
    CGuiWidget* widget = GetWidget(index);
    if (widget == nullptr) {
        return;
    }
    // The fade covers two widgets, so one still fading from an earlier change drops to 0 at once.
    if (CGuiWidget* previous = GetWidget(m_previousFocus)) {
        previous->SetHighlight(0.0f);
    }
    m_previousFocus = m_focus;
    m_focusTime = timeGetTime();
    if (CGuiWidget* focused = FocusedWidget()) {
        focused->SetFocused(false);
    }
    m_focus = index;
    widget->SetFocused(true);
}

void CGuiScreen::OnFrame() {
    CEventScope scope(*this);
    // The subtraction stays right when the 32-bit clock wraps.
    const auto elapsed = int32_t(timeGetTime() - m_focusTime);
    if (elapsed >= kFadeMilliseconds) {
        return;
    }
    // The factor is 1 / kFadeMilliseconds and must change with it: 125 ms gives 0.25 for the new
    // widget and 0.75 for the old.
    const float t = float(elapsed) * 0.002f;
    if (CGuiWidget* previous = GetWidget(m_previousFocus)) {
        previous->SetHighlight(1.0f - t);
    }
    // Comes last, so it wins when both name the same widget.
    if (CGuiWidget* focused = FocusedWidget()) {
        focused->SetHighlight(t);
    }
}

int32_t CGuiScreen::NextFocusable(int32_t direction) const {
    int32_t j = m_focus;
    for (int32_t step = 0; step < m_count; ++step) {
        // Adding m_count keeps the dividend from going negative: with 3 widgets, -1 from index 0
        // gives (0 - 1 + 3) % 3 = 2.
        j = (j + direction + m_count) % m_count;
        if (!m_widgets[size_t(j)]->IsDisabled()) {
            return j;
        }
    }
    return m_focus;
}

void CGuiScreen::OnKeyDown(uint32_t code, uint32_t character) {
    CEventScope scope(*this);
    if (code == kKeyUp || code == kKeyDown) {
        if (m_focus != -1) {
            SetFocus(NextFocusable(code == kKeyUp ? -1 : 1));
        }
        return;
    }
    if (CGuiWidget* focused = FocusedWidget()) {
        focused->OnKeyDown(code, character);
    }
}

// Unlike OnKeyDown this passes Up and Down on too, so a newly focused widget receives the release
// of the key that moved the focus.
void CGuiScreen::OnKeyUp(uint32_t code, uint32_t character) {
    CEventScope scope(*this);
    if (CGuiWidget* focused = FocusedWidget()) {
        focused->OnKeyUp(code, character);
    }
}

void CGuiScreen::OnMouseButton(float x, float y, uint32_t buttons) {
    CEventScope scope(*this);
    if (CGuiWidget* focused = FocusedWidget()) {
        focused->OnClick(x, y, buttons);
    }
}

void CGuiScreen::OnMouseMove(float x, float y) {
    CEventScope scope(*this);
    for (int32_t i = 0; i < m_count; ++i) {
        CGuiWidget* widget = m_widgets[size_t(i)].get();
        // Skipping the focused widget keeps a resting cursor from restarting the fade on each
        // move.
        if (i == m_focus || widget->IsDisabled() || !widget->HitTest(x, y)) {
            continue;
        }
        if (CGuiWidget* focused = FocusedWidget()) {
            focused->SetFocused(false);
        }
        widget->SetFocused(true);
        m_focus = i;
        SetFocus(i);
        return;
    }
}

void CGuiScreen::Show() {
    for (int32_t i = 0; i < m_count; ++i) {
        m_widgets[size_t(i)]->Show();
    }
}

void CGuiScreen::Hide() {
    for (int32_t i = 0; i < m_count; ++i) {
        m_widgets[size_t(i)]->Hide();
    }
}
