#pragma once

#include <cstdint>

#include "foundation/gfx_vector.h"
#include "game/stage/spell_table.h"

class CGfxNode;
class CGfxTransformation;

// Script numbers made integers: truncated toward zero, clamped to the 32-bit range, not-a-number
// as 0, so no script value reaches an undefined conversion.
int32_t TruncateToInt(float value);

bool IsFinite(const CGfxVector& vector);

// The unit vector of v; false, with unit untouched, when v has no direction (zero or not finite).
bool Direction(const CGfxVector& v, CGfxVector& unit);

// The node's slot-0 "transformation", or null.
CGfxTransformation* TransformationOf(const CGfxNode* node);

// The "config" value of the kind at the current difficulty; 1 without a combat host, so objects
// of a scene loaded outside play keep their script values.
float CurrentDifficultyFactor(CSpellTable::Difficulty kind);

// The player's eye: the engine's first camera.
struct CCombatView {
    CGfxVector position;
    CGfxVector forward;
    CGfxVector up;

    // False when the engine has no camera.
    bool Read();
    // Measured along the camera's forward vector, the point is ahead of the camera.
    bool IsAhead(const CGfxVector& point) const;
};
