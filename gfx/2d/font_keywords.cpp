/*
 * Hands the result of ReadFont, null included, to the script together with the deleter that frees
 * it.
 */
#include "gfx/2d/font_keywords.h"

#include "foundation/gfx_script.h"
#include "foundation/script_keywords.h"
#include "gfx/2d/font.h"

void RegisterFontKeywords() {
    RegisterScriptKeyword("font", [](CGfxScript& script, CGfxTokenStream& stream) {
        script.SetLastFont(ReadFont(stream), [](CGfxFont* font) { delete font; });
    });
}
