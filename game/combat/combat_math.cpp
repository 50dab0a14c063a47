/*
 * Gives the combat code guarded arithmetic and its lookups into the engine. The number and vector
 * helpers stop non-finite values before they spread into positions, and the lookups answer null,
 * false or a neutral 1 when a link on the way is missing, so callers test one result.
 */
#include "game/combat/combat_math.h"

#include <cmath>
#include <limits>

#include "game/combat/combat_host.h"
#include "game/core/engine_parts.h"
#include "game/session/player_state.h"
#include "game/stage/difficulty.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/transformation.h"

int32_t TruncateToInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr float kLowest = -2147483648.0f;
    // The largest float below 2^31.
    constexpr float kHighest = 2147483520.0f;
    if (value <= kLowest) {
        return std::numeric_limits<int32_t>::min();
    }
    // The next float above kHighest is 2^31, which the cast could not hold; 3000000000 therefore
    // gives 2147483647.
    if (value >= kHighest) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

bool IsFinite(const CGfxVector& vector) {
    return std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z);
}

bool Direction(const CGfxVector& v, CGfxVector& unit) {
    const double length = v.Length();
    // Written as a negated comparison so that a not-a-number length fails as well.
    if (!IsFinite(v) || !(length > 0.0) || !std::isfinite(length)) {
        return false;
    }
    CGfxVector result = v;
    result.Normalize();
    // Checked again on the copy, because unit may be written only once the division has given
    // finite numbers.
    if (!IsFinite(result)) {
        return false;
    }
    unit = result;
    return true;
}

CGfxTransformation* TransformationOf(const CGfxNode* node) {
    return node ? dynamic_cast<CGfxTransformation*>(node->GetSlot(0)) : nullptr;
}

float CurrentDifficultyFactor(CSpellTable::Difficulty kind) {
    CCombatHost* host = CCombatHost::OfScene();
    return host ? host->GetPlayerState().GetSpellTable().GetDifficulty(kind, GetCurrentDifficulty())
                : 1.0f;
}

bool CCombatView::Read() {
    CGfxCamera* camera = engine_parts::Camera();
    if (!camera) {
        return false;
    }
    position = *camera->GetPositionVector();
    forward = camera->GetForward();
    up = camera->GetUp();
    return true;
}

bool CCombatView::IsAhead(const CGfxVector& point) const {
    // Compares both projections on forward; a point level with the camera is not ahead.
    return point.Dot(forward) > position.Dot(forward);
}
