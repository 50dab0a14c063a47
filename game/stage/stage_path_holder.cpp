/*
 * Resets the scene, when there is one, and then the owned camera path; speeds, level name and view
 * distances keep their values.
 */
#include "game/stage/stage_path_holder.h"

#include "game/core/engine_parts.h"
#include "gfx/scene/scene.h"

CStagePathHolder::CStagePathHolder() : m_path(std::make_unique<CGfxCameraPath>()) {}

CStagePathHolder::~CStagePathHolder() = default;

void CStagePathHolder::Reset() {
    if (CGfxScene* scene = engine_parts::Scene()) {
        scene->Reset();
    }
    m_path->Reset();
}
