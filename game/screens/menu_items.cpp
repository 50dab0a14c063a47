/*
 * Creates the widgets the menus share, from either a localized key or literal text.
 */
#include "game/screens/menu_items.h"

#include "foundation/local_text.h"

std::unique_ptr<CGuiButton> MenuItem(const char* key, int32_t id) {
    return std::make_unique<CGuiButton>(CGfxLocalText::Lookup(key), id);
}

std::unique_ptr<CGuiButton> MenuLiteral(const CString& text, int32_t id) {
    return std::make_unique<CGuiButton>(CGfxString(text), id);
}

CGuiListedPtr<CGfx2DText> MenuNameLabel(const CString& name) {
    CGuiListedPtr<CGfx2DText> label(new CGfx2DText(CGuiWidget::GetDefaultFont()));
    label->SetText(CGfxString(name));
    label->SetColor(1.0f, 0.8f, 0.6f, 1.0f);
    label->SetType(CGfx2DText::kCentre);
    label->SetPos(0.5f, 0.36f);
    // The list receives a bare pointer; ownership stays with the returned CGuiListedPtr, so the
    // caller must keep it.
    AddTo2DList(label.get());
    return label;
}
