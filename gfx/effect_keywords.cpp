#include "gfx/effect_keywords.h"

#include "foundation/gfx_script.h"
#include "foundation/script_keywords.h"
#include "gfx/animation_data.h"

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

}  // namespace

void RegisterEffectKeywords() {
    RegisterScriptKeyword("animationdata", ReadAnimationDataKeyword);
}
