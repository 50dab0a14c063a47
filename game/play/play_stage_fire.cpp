// The play class's aim and fire: the target under the cursor and the shot launched at it.

#include <algorithm>

#include "game/combat/combat_math.h"
#include "game/combat/enemy.h"
#include "game/combat/shot.h"
#include "game/play/play_stage.h"
#include "game/play/target_picker.h"
#include "gfx/engine/engine.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/transformation.h"

namespace {

// The pick ray through the cursor at (x, y), from the engine's camera to the ray's far end; the
// engine's scene.
CGfxScene& CursorRay(CGfxEngine& engine, float x, float y, CGfxVector& origin, CGfxVector& end) {
    CGfxScene& scene = *engine.GetScene();
    CGfxVector start;
    scene.PickRay(x, y, start, end);
    origin = *engine.GetCameras()->GetPositionVector();
    return scene;
}

}  // namespace

void CPlayStage::PickTarget() {
    CGfxVector origin;
    CGfxVector end;
    CGfxScene& scene = CursorRay(m_context.engine, GetX(), GetY(), origin, end);
    m_localCursorPoint = end;
    CTargetPicker picker;
    picker.Run(scene.GetOctree(), origin, end, kPickFilter);
    bool counts = false;
    if (picker.IsFound()) {
        CGfxTransformation* placement = TransformationOf(picker.GetTarget().Get());
        CGfxVector at;
        if (placement) {
            placement->GetPosition(at);
        }
        const float distance = static_cast<float>((at - origin).Length());
        counts = placement && distance < kTargetReach * scene.GetViewDistance();
    }
    UpdateCursorTarget(counts, picker.GetTarget());
}

void CPlayStage::UpdateCursorTarget(bool onTarget, const CGfxWeakNode& handle) {
    CGfxNode* node = onTarget ? handle.Get() : nullptr;
    if (!node) {
        SetImage("cursor");
        m_targetHandle = CGfxWeakNode();
        HideBar();
        return;
    }
    SetImage("cursorred");
    m_targetHandle = handle;
    const auto* enemy = dynamic_cast<const CEnemy*>(node->GetComponent(&CEnemy::s_classDesc));
    if (!enemy) {
        HideBar();
        return;
    }
    const int32_t health = std::max(enemy->GetHitPoints(), 0);
    const int32_t most = std::max(enemy->GetMaxHitPoints(), 1);
    ShowBar(static_cast<float>(health) / static_cast<float>(most));
}

void CPlayStage::FireShot() {
    CGfxVector origin;
    CGfxVector end;
    CursorRay(m_context.engine, GetX(), GetY(), origin, end);
    // A ray of no length gives no direction: the shot then removes itself at once, and the
    // partner, who could not fly it, hears nothing of it.
    CGfxVector direction;
    const bool aimed = Direction(end - origin, direction);
    auto* shot = new CShot(origin, &direction, m_targetHandle.Get(), CShot::kLocalPlayer,
                           m_currentAttackSpell);
    const float cost = shot->GetSpell().aimMode;
    if (!shot->GetOwner()) {
        delete shot;
    }
    if (aimed && IsConnected()) {
        SendShot(origin, direction, m_currentAttackSpell);
    }
    ChangeMana(-cost);
    m_statistics.AddShots(1);
}
