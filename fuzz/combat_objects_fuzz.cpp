// Runs random bytes as a scene script whose blocks may carry the game's "enemy", "powerup" and
// "shot" components, so their script lines are read from whatever the bytes hold.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/gfx_script.h"
#include "foundation/script_cache.h"
#include "foundation/script_keywords.h"
#include "foundation/script_text.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/combat/shot.h"
#include "gfx/engine/engine.h"
#include "gfx/scene/class_desc.h"
#include "gfx/scene/scene.h"
#include "platform/classlib/message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The game's object types register from their own files, which only a use links in.
    static const CGfxClassDesc* const kTypes[] = {&CEnemy::s_classDesc, &CPowerup::s_classDesc,
                                                  &CShot::s_classDesc};
    static const bool quiet = [] {
        platform::SetMessageReporter([](const std::string&) {});
        return kTypes[0] != nullptr;
    }();
    (void)quiet;

    CGfxEngine engine;
    UnregisterScriptKeyword("font");
    UnregisterScriptKeyword("animationdata");
    CScriptText text;
    text.SetText("fuzz", data, size);
    AddCachedScript(text.Compile());
    {
        CGfxScript script;
        script.ProcessScript("fuzz");
    }
    engine.GetScene()->RemoveGameObjects();
    engine.GetScene()->FlushDeletions();
    FreeCachedScripts();
    return 0;
}
