// Runs random bytes as a scene script with the engine's scene keywords registered: node and
// object blocks, components reading their own blocks, and the environment keywords.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/gfx_script.h"
#include "foundation/script_cache.h"
#include "foundation/script_text.h"
#include "gfx/engine.h"
#include "gfx/scene.h"
#include "platform/message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGfxEngine* engine = [] {
        platform::SetMessageReporter([](const std::string&) {});
        return new CGfxEngine;
    }();

    CScriptText text;
    text.SetText("fuzz", data, size);
    AddCachedScript(text.Compile());
    {
        CGfxScript script;
        script.ProcessScript("fuzz");
    }
    FreeCachedScripts();
    engine->GetScene()->FlushDeletions();
    engine->GetScene()->Reset();
    return 0;
}
