/*
 * Steers the first camera from key state instead of key events. OnKeyDown and OnKeyUp just set and
 * clear flags in m_held, and Update applies the flags once per call, so speed follows the frame
 * time and not the keyboard's repeat rate.
 */
#include "tools/editor/fly_camera.h"

#include "gfx/engine/engine.h"
#include "gfx/scene/camera.h"

namespace {

// A letter's place here is its index in m_held, so the two arrays must keep the same length.
constexpr char kKeys[8] = {'A', 'D', 'Q', 'E', 'W', 'S', 'Z', 'X'};

CGfxCamera* FirstCamera() {
    CGfxEngine* engine = CGfxEngine::Get();
    return engine ? engine->GetCameras() : nullptr;
}

}  // namespace

int CFlyCamera::FlagOf(uint32_t key) {
    for (int i = 0; i < 8; ++i) {
        if (key == static_cast<uint32_t>(kKeys[i])) {
            return i;
        }
    }
    // Tells the callers that the key does not steer the camera.
    return -1;
}

bool CFlyCamera::IsHeld(uint32_t key) const {
    const int flag = FlagOf(key);
    return flag >= 0 && m_held[flag];
}

void CFlyCamera::OnKeyDown(uint32_t key, uint32_t) {
    if (const int flag = FlagOf(key); flag >= 0) {
        m_held[flag] = true;
    }
}

void CFlyCamera::OnKeyUp(uint32_t key, uint32_t) {
    if (const int flag = FlagOf(key); flag >= 0) {
        m_held[flag] = false;
    }
}

void CFlyCamera::Update() {
    CGfxCamera* camera = FirstCamera();
    if (!camera) {
        return;
    }
    // A delta of 20 moves the camera by 2 and turns it by 0.2.
    const auto d = static_cast<float>(GetDelta());
    // The tests are independent, so W and D held together move and turn in the same frame.
    if (IsHeld('W')) {
        camera->MoveForward(d * kMoveRate);
    }
    if (IsHeld('S')) {
        camera->MoveBackward(d * kMoveRate);
    }
    if (IsHeld('E')) {
        camera->LookDown(d * kTurnRate);
    }
    if (IsHeld('Q')) {
        camera->LookUp(d * kTurnRate);
    }
    if (IsHeld('D')) {
        camera->TurnRight(d * kTurnRate);
    }
    if (IsHeld('A')) {
        camera->TurnLeft(d * kTurnRate);
    }
    if (IsHeld('Z')) {
        camera->RollLeft(d * kTurnRate);
    }
    if (IsHeld('X')) {
        camera->RollRight(d * kTurnRate);
    }
}
