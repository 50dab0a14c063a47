/*
 * Adds widgets by the base screen's rule and then positions those that were accepted, either below
 * the earlier ones or at a given point.
 */
#include "gfx/gui/gui_layout_screen.h"

#include <utility>

int32_t CGuiLayoutScreen::AddWidget(std::unique_ptr<CGuiWidget> widget) {
    const int32_t index = CGuiScreen::AddWidget(std::move(widget));
    if (index == -1) {
        return -1;
    }
    float y = GetOriginY();
    // Heights 0.07 and 0.1 put the third widget 0.17 below the origin. Widgets placed by
    // AddWidgetAt count too.
    for (int32_t i = 0; i < index; ++i) {
        y += GetWidget(i)->GetHeight();
    }
    GetWidget(index)->SetPosition(GetOriginX(), y);
    return index;
}

int32_t CGuiLayoutScreen::AddWidgetAt(std::unique_ptr<CGuiWidget> widget, float x, float y) {
    const int32_t index = CGuiScreen::AddWidget(std::move(widget));
    if (index != -1) {
        GetWidget(index)->SetPosition(x, y);
    }
    return index;
}
