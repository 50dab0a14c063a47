#include "game/screens/menu_items.h"

#include "foundation/local_text.h"

std::unique_ptr<CGuiButton> MenuItem(const char* key, int32_t id) {
    return std::make_unique<CGuiButton>(CGfxLocalText::Lookup(key), id);
}

std::unique_ptr<CGuiButton> MenuLiteral(const CString& text, int32_t id) {
    return std::make_unique<CGuiButton>(CGfxString(text), id);
}
