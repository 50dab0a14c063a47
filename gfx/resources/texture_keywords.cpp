/*
 * Adds the "bitmap" script keyword, whose handler reads a bitmap info from the token stream and
 * passes it to the resource manager, or deletes it when no manager exists.
 */
#include "gfx/resources/texture_keywords.h"

#include "foundation/gfx_script.h"
#include "foundation/script_keywords.h"
#include "gfx/resources/bitmap_info.h"
#include "gfx/resources/resource_manager.h"

void RegisterTextureKeywords() {
    RegisterScriptKeyword("bitmap", [](CGfxScript&, CGfxTokenStream& stream) {
        CGfxBitmapInfo* info = ReadBitmap(stream);
        CGfxResourceManager* manager = CGfxResourceManager::Get();
        if (manager == nullptr) {
            delete info;
            return;
        }
        manager->AddBitmapInfo(info);
    });
}
