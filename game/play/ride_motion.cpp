/*
 * Computes the ride's speed, roll and offsets from the arguments alone, with no state between
 * calls. The caller keeps the speed, dodge phase and shake amount and passes them in again each
 * frame.
 */
#include "game/play/ride_motion.h"

#include <algorithm>

#include "game/combat/combat_math.h"

namespace {

// The speed eases by this share of the target per millisecond.
constexpr float kEaseRate = 1.0f / 420.0f;
constexpr float kSnapLow = 0.92f;
constexpr float kSnapHigh = 1.08f;
constexpr float kRollStep = 250;
constexpr float kDodgeTurn = 750;
constexpr float kDodgeReach = 48;
constexpr float kDodgePlateau = 0.8f;

}  // namespace

float EasePathSpeed(float speed, float target, float delta) {
    if (speed == target) {
        return speed;
    }
    // The ratio below has no meaning for a standing target.
    if (target == 0) {
        return 0;
    }
    float ratio = speed / target;
    if (ratio > kSnapLow && ratio < kSnapHigh) {
        return target;
    }
    const float step = delta * kEaseRate;
    // Works on the ratio to the target and clamps at 1, so a long frame cannot overshoot; 42 ms
    // moves it by 0.1.
    ratio = ratio < 1 ? std::min(ratio + step, 1.0f) : std::max(ratio - step, 1.0f);
    return ratio * target;
}

float DodgeRoll(float distance) {
    if (distance < kDodgeTurn) {
        const float x = distance / kRollStep;
        return x <= 1 ? x : (3 - x) / 2;
    }
    const float y = (kDodgeTurn - distance) / kRollStep;
    return y >= -1 ? y : (-3 - y) / 2;
}

float DodgeOffset(float distance) {
    const float half = distance / kDodgeMillis;
    // u is 1 at both ends and 0.5 in the middle, where 1 - 0.125 = 0.875 is cut to the plateau's
    // 0.8.
    const float u = distance < kDodgeTurn ? 1 - half : half;
    return kDodgeReach * std::min(1 - u * u * u, kDodgePlateau);
}

ShakeOffset ShakeOffsetFor(float amount) {
    const float k = amount * 0.00025f;
    const int32_t i = TruncateToInt(amount);
    // The caps keep the divisors below at 1 or more, however large the amount.
    const float k2 = std::min(k, 2.0f);
    const float k3 = std::min(k, 3.0f);
    const float j1 = float(i % 37 - 19) / (4 - k2);
    const float j2 = float(i % 63 - 32) / (7 - k3);
    const float j3 = float(i % 17 - 9) / (3 - k2);
    const float j4 = float(i % 97 - 48) / (9 - k3);
    return {j1 - j2 + j4, j2 + j3 - j1};
}
