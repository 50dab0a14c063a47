#pragma once

#include <cstdint>

// The numbers of the ride along the camera path: easing towards the wanted speed, the two
// sideways dodges and the camera shake. The play class applies them to the camera.

// The path speed one frame of delta milliseconds later, easing from speed towards target within
// 420 ms; within 8 % of the target it snaps to it. A target of 0 stops the ride at once.
float EasePathSpeed(float speed, float target, float delta);

// A dodge runs its phase 1500 ms away from 0 (left below, right above).
constexpr float kDodgeMillis = 1500;

// The camera's roll in a dodge after distance milliseconds: 0, up to 1 at 250 ms, back to 0 at
// 750 ms, down to -1 at 1000 ms and back to 0 at 1500 ms.
float DodgeRoll(float distance);
// The camera's sideways offset after distance milliseconds: 0 at the ends, 38.4 on the plateau.
float DodgeOffset(float distance);

// The camera's displacement for a shake amount left after the frame (above 0).
struct ShakeOffset {
    float left;
    float up;
};
ShakeOffset ShakeOffsetFor(float amount);
