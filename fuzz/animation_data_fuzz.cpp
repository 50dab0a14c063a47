// Runs random bytes as a script through the effects' readers: "animationdata" blocks, "weather",
// and the "animation" component's block, which this fuzzer reads wherever the script says "node"
// (the other engine keywords are left out: their readers have fuzzers of their own).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/gfx_script.h"
#include "foundation/script_cache.h"
#include "foundation/script_keywords.h"
#include "foundation/script_text.h"
#include "gfx/engine/engine.h"
#include "gfx/resources/animation_data.h"
#include "gfx/resources/resource_manager.h"
#include "gfx/resources/texture.h"
#include "gfx/scene/animation.h"
#include "gfx/scene/scene.h"
#include "platform/classlib/message_box.h"

namespace {

void ReadAnimationBlock(CGfxScript& script, CGfxTokenStream&) {
    auto* animation = new CGfxAnimation;
    animation->AddRef();
    animation->ReadScript(script);
    animation->Release();
}

CGfxEngine* g_engine = nullptr;

// The engine goes before the lists of textures and resources do, as in the game, so what the
// manager keeps is freed and not reported as lost. The lists are made before this is registered
// (a probe texture makes the textures' own), so they are destroyed after it runs.
void DeleteEngine() {
    delete g_engine;
}

CGfxEngine* MakeEngine() {
    platform::SetMessageReporter([](const std::string&) {});
    g_engine = new CGfxEngine;
    CGfxResourceManager* manager = CGfxResourceManager::Get();
    manager->GetTextures();
    manager->GetBitmapInfos();
    manager->GetAnimations();
    { CGfxTexture probe; }
    std::atexit(DeleteEngine);
    for (const char* keyword : {"bitmap", "font", "object", "attachskydome", "fogcolor", "viewdist",
                                "ambient", "camerapos"}) {
        UnregisterScriptKeyword(keyword);
    }
    RegisterScriptKeyword("node", ReadAnimationBlock);
    return g_engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGfxEngine* engine = MakeEngine();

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
    engine->GetScene()->Reset();
    return 0;
}
