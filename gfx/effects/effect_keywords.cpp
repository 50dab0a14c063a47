#include "gfx/effects/effect_keywords.h"

#include "foundation/gfx_script.h"
#include "foundation/log.h"
#include "foundation/script_keywords.h"
#include "gfx/effects/particle_system.h"
#include "gfx/effects/weather_effect.h"
#include "gfx/resources/animation_data.h"
#include "gfx/scene/animation.h"
#include "gfx/scene/class_desc.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/scene_context.h"

namespace {

void ReadAnimationDataKeyword(CGfxScript& script, CGfxTokenStream& stream) {
    CGfxAnimationData* previous = script.GetAnimationData();
    CGfxAnimationData* data = ReadAnimationData(stream);
    // A set that an earlier block of the script built and nobody took would be lost for good
    // once the script forgets it.
    if (previous && previous->GetRefCount() == 0) {
        previous->Release();
    }
    script.SetLastAnimationData(data);
}

// Any name but "snow" and "rain" leaves no weather.
void SetWeatherKeyword(CGfxScript& /*script*/, CGfxTokenStream& stream) {
    const CGfxString name(ReadScriptName(stream).c_str());
    CGfxSceneContext* context = CGfxSceneContext::Get();
    if (context && context->GetScene()) {
        context->GetScene()->SetWeatherEffect(CreateWeatherEffect(name));
    }
}

}  // namespace

void RegisterEffectKeywords() {
    RegisterScriptKeyword("animationdata", ReadAnimationDataKeyword);
    RegisterScriptKeyword("weather", SetWeatherKeyword);
    // Naming the component records links their files, and so their registration, into every
    // program that builds an engine.
    LogPrint("Effect components \"%s\" and \"%s\".\n",
             CGfxAnimation::s_classDesc.GetName().GetText(),
             CGfxParticleSystem::s_classDesc.GetName().GetText());
}
