/*
 * Supplies the widgets' default reporting: Enter and a click both end in SendCommand, which hands
 * the id to the parent screen, and one font pointer is shared by all widgets.
 */
#include "gfx/gui/gui_widget.h"

#include "gfx/gui/gui_screen.h"

namespace {

CGfxFont* g_defaultFont = nullptr;

}  // namespace

void CGuiWidget::OnKeyDown(uint32_t code, uint32_t /*character*/) {
    if (code == kKeyEnter) {
        SendCommand();
    }
}

void CGuiWidget::OnClick(float /*x*/, float /*y*/, uint32_t /*buttons*/) {
    SendCommand();
}

void CGuiWidget::SetDefaultFont(CGfxFont* font) {
    g_defaultFont = font;
}

CGfxFont* CGuiWidget::GetDefaultFont() {
    return g_defaultFont;
}

void CGuiWidget::SendCommand() {
    if (m_parent != nullptr) {
        m_parent->Command(m_id);
    }
}
