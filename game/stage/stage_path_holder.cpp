#include "game/stage/stage_path_holder.h"

#include "gfx/engine/engine.h"
#include "gfx/scene/scene.h"

CStagePathHolder::CStagePathHolder() : m_path(std::make_unique<CGfxCameraPath>()) {}

CStagePathHolder::~CStagePathHolder() = default;

void CStagePathHolder::Reset() {
    if (CGfxEngine* engine = CGfxEngine::Get(); engine && engine->GetScene()) {
        engine->GetScene()->Reset();
    }
    m_path->Reset();
}
