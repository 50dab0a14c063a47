// The play class on its path: the menu ride, the level's ride with its dodges and shakes, and
// where the path ends a level.

#include <algorithm>
#include <cmath>

#include "game/combat/combat_math.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/play/play_stage.h"
#include "game/play/ride_motion.h"
#include "game/stage/difficulty.h"
#include "gfx/engine/engine.h"
#include "gfx/level/camera_path.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/transformation.h"
#include "platform/posix/clock.h"

namespace {

// An enemy still alive or a powerup not yet taken (a taken one leaves the scene): a shot at it
// changes the score.
bool CanScore(const CGfxNode& node) {
    if (const auto* enemy = dynamic_cast<const CEnemy*>(node.GetComponent(&CEnemy::s_classDesc))) {
        return !enemy->IsDying();
    }
    return node.GetComponent(&CPowerup::s_classDesc) != nullptr;
}

// The hint stands over the first hundredth of the path.
constexpr float kHintShare = 0.01f;
constexpr uint32_t kRespawnMillis = 5000;
// Shake amount lost per millisecond.
constexpr float kShakeRate = 10;

}  // namespace

bool CPlayStage::IsWorldEndLevel(int32_t level) {
    return level == 3 || level == 7 || level == 12 || level == 16;
}

bool CPlayStage::ScoreRemainsAhead() const {
    CCombatView view;
    if (!view.Read()) {
        return false;
    }
    const CGfxNodeList& objects = m_context.engine.GetScene()->GetObjects();
    for (size_t i = 0; i < objects.Size(); ++i) {
        const CGfxNode* node = objects.At(i);
        const CGfxTransformation* placement = node ? TransformationOf(node) : nullptr;
        if (!placement || !CanScore(*node)) {
            continue;
        }
        CGfxVector position;
        placement->GetPosition(position);
        if (view.IsAhead(position)) {
            return true;
        }
    }
    return false;
}

bool CPlayStage::HasRideablePath() const {
    const CGfxCameraPath* path = GetPathHolder().GetPath();
    if (path == nullptr || !path->IsBuilt()) {
        return false;
    }
    const float end = path->GetEndTime();
    return end > 0 && std::isfinite(end);
}

void CPlayStage::PlaceCameraOnPath() {
    CGfxCamera* camera = m_context.engine.GetCameras();
    CGfxCameraPath* path = GetPathHolder().GetPath();
    if (camera && path) {
        path->PlaceCamera(m_pathPosition, GetY() - 0.5f, GetX() - 0.5f, camera);
    }
}

void CPlayStage::RideFlythrough() {
    CGfxCameraPath* path = GetPathHolder().GetPath();
    CGfxCamera* camera = m_context.engine.GetCameras();
    if (path == nullptr || camera == nullptr) {
        return;
    }
    m_pathPosition += float(GetDelta()) * m_pathSpeed * kRideRate;
    if (path->GetEndTime() <= m_pathPosition) {
        m_pathPosition = 0;
    }
    path->PlaceCamera(m_pathPosition, 0, 0, camera);
}

bool CPlayStage::RideFrame(float delta) {
    UpdateSpellIcons();
    const bool rideable = HasRideablePath();
    const float end = rideable ? GetPathHolder().GetPath()->GetEndTime() : 0;
    if (rideable && m_pathPosition > 0 && m_pathPosition < end * kHintShare) {
        m_hud.m_hintLabel->Show();
    } else {
        m_hud.m_hintLabel->Hide();
    }
    // Without a path to ride the level stands at its start until it is lost or left.
    const bool atEnd = rideable && end <= m_pathPosition;
    if (atEnd) {
        m_phase = LevelPhase::kAtPathEnd;
        m_pathPosition = end;
        PlaceCameraOnPath();
        // A world's last level waits at the path's end for the next points; with nothing left
        // ahead to score from, it would wait for ever, so it ends now.
        if (!IsWorldEndLevel(m_levelNumber) || !ScoreRemainsAhead()) {
            m_pathFinished = true;
            m_phase = LevelPhase::kEnding;
            return false;
        }
    } else if (rideable) {
        EaseTowardsPathSpeed(delta);
        m_pathPosition += delta * m_pathSpeed * kRideRate;
        PlaceCameraOnPath();
    }
    // The camera held at the path's end does not dodge.
    if (m_dodgingLeft && !atEnd) {
        m_dodgingLeft = DodgeLeftStep(delta);
    }
    if (m_dodgingRight && !atEnd) {
        m_dodgingRight = DodgeRightStep(delta);
    }
    if (m_shaking) {
        m_shaking = ShakeStep(delta);
    }
    UpdateSpellMessage();
    if (m_waitingToRespawn && timeGetTime() - m_respawnTime > kRespawnMillis) {
        m_waitingToRespawn = false;
        CGuiCursor::Show();
        m_hud.m_centreLabel->Hide();
    }
    PickTarget();
    if (IsConnected()) {
        m_cursorExchange.Send(*this, m_localCursorPoint, timeGetTime());
        m_cursorExchange.PlaceMarker(*m_hud.m_remoteCursor);
    }
    return true;
}

void CPlayStage::EaseTowardsPathSpeed(float delta) {
    const float target =
        GetSpellTable().GetDifficulty(CSpellTable::kPathSpeed, GetCurrentDifficulty()) *
        GetPathHolder().pathSpeed;
    m_pathSpeed = EasePathSpeed(m_pathSpeed, target, delta);
}

bool CPlayStage::DodgeLeftStep(float delta) {
    if (m_dodgePhase > 0) {
        return false;
    }
    const float before = DodgeRoll(-m_dodgePhase);
    m_dodgePhase -= delta;
    if (m_dodgePhase <= -kDodgeMillis) {
        m_dodgePhase = 0;
    }
    const float after = DodgeRoll(-m_dodgePhase);
    if (CGfxCamera* camera = m_context.engine.GetCameras()) {
        camera->MoveLeft(DodgeOffset(-m_dodgePhase));
        camera->RollRight(after - before);
    }
    return m_dodgePhase != 0;
}

bool CPlayStage::DodgeRightStep(float delta) {
    if (m_dodgePhase < 0) {
        return false;
    }
    const float before = DodgeRoll(m_dodgePhase);
    m_dodgePhase += delta;
    if (m_dodgePhase >= kDodgeMillis) {
        m_dodgePhase = 0;
    }
    const float after = DodgeRoll(m_dodgePhase);
    if (CGfxCamera* camera = m_context.engine.GetCameras()) {
        camera->MoveRight(DodgeOffset(m_dodgePhase));
        camera->RollLeft(after - before);
    }
    return m_dodgePhase != 0;
}

bool CPlayStage::ShakeStep(float delta) {
    m_shakeAmount -= delta * kShakeRate;
    if (m_shakeAmount <= 0) {
        m_shakeAmount = 0;
        return false;
    }
    const ShakeOffset offset = ShakeOffsetFor(m_shakeAmount);
    if (CGfxCamera* camera = m_context.engine.GetCameras()) {
        camera->MoveLeft(offset.left);
        camera->MoveUp(offset.up);
    }
    return true;
}

void CPlayStage::StartShake(float strength) {
    m_shakeAmount = std::max(m_shakeAmount, strength * 1000);
    m_shaking = true;
}
