// Runs random bytes as a scene script with the engine's scene keywords registered: node and
// object blocks, components reading their own blocks, and the environment keywords.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/gfx_script.h"
#include "foundation/script_cache.h"
#include "foundation/script_keywords.h"
#include "foundation/script_text.h"
#include "gfx/engine/engine.h"
#include "gfx/scene/scene.h"
#include "platform/classlib/message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::SetMessageReporter([](const std::string&) {});
        return true;
    }();
    (void)quiet;

    // A fresh engine each time, so what one script left in the scene and the resource manager
    // goes with it.
    CGfxEngine engine;
    // Fonts and animation data go to whoever runs the script: they have fuzzers of their own.
    UnregisterScriptKeyword("font");
    UnregisterScriptKeyword("animationdata");
    CScriptText text;
    text.SetText("fuzz", data, size);
    AddCachedScript(text.Compile());
    {
        CGfxScript script;
        script.ProcessScript("fuzz");
    }
    engine.GetScene()->FlushDeletions();
    FreeCachedScripts();
    return 0;
}
