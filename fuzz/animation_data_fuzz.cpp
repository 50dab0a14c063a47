// Compiles random bytes as a script and runs it with the "animationdata" keyword in place.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/gfx_script.h"
#include "foundation/script_cache.h"
#include "foundation/script_text.h"
#include "gfx/animation_data.h"
#include "gfx/effect_keywords.h"
#include "platform/message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        platform::SetMessageReporter([](const std::string&) {});
        RegisterEffectKeywords();
        return true;
    }();
    (void)ready;

    CScriptText text;
    text.SetText("fuzz", reinterpret_cast<const char*>(data), size);
    AddCachedScript(text.Compile());
    {
        CGfxScript script;
        script.ProcessScript("fuzz");
        if (CGfxAnimationData* built = script.GetAnimationData()) {
            for (int32_t i = 0; i < 64; ++i) {
                built->GetAction(i).GetTotal();
            }
            built->Release();
        }
    }
    FreeCachedScripts();
    return 0;
}
