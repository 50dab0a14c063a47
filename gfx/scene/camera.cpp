/*
 * Derives a viewer's axes, view matrix and projection matrix from its position, angles and base
 * orientation. Update does all of this and sends both matrices to the device; the move and turn
 * methods change one value and call it at once, while SetAngles only stores and needs an Update
 * afterwards. Moves follow the axes left by the last Update. CameraToWorld inverts the view matrix
 * on first need and reuses the result until the next Update.
 */
#include "gfx/scene/camera.h"

#include "gfx/device/display.h"
#include "gfx/math/matrix_math.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/scene_context.h"

namespace {

// In degrees; Update converts it to radians for the projection matrix.
constexpr float kDefaultFov = 90.0f;
constexpr float kDefaultAspect = 1.6666666f;
constexpr float kDefaultNear = 1.0f;
constexpr float kDefaultFar = 25000.0f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kTurnRate = 0.1f;

// A direction through the matrix's rotation part, normalised.
CGfxVector TransformDirection(const CGfxMatrix& m, const CGfxVector& v) {
    // The vector is multiplied as a row, and the matrix's fourth row is left out because a
    // translation must not affect a direction.
    CGfxVector d(v.x * m._11 + v.y * m._21 + v.z * m._31, v.x * m._12 + v.y * m._22 + v.z * m._32,
                 v.x * m._13 + v.y * m._23 + v.z * m._33);
    // A zero vector has no direction to scale, so it is returned as it is.
    if (d.Length() > 0.0) {
        d.Normalize();
    }
    return d;
}

}  // namespace

CGfxCamera::CGfxCamera() {
    m_projection.Set(kDefaultFov, kDefaultAspect, kDefaultNear, kDefaultFar);
}

void CGfxCamera::Update() {
    m_rotation = MatrixRotationYawPitchRoll(m_yaw, m_bank, m_tilt);
    const CGfxMatrix orientation = MatrixMultiply(m_rotation, m_base);
    // With no rotation the camera looks along +x with +y up. Its right is then -z, which is up
    // cross forward, as the left-handed view matrix needs.
    m_forward = TransformDirection(orientation, CGfxVector(1.0f, 0.0f, 0.0f));
    m_up = TransformDirection(orientation, CGfxVector(0.0f, 1.0f, 0.0f));
    m_right = TransformDirection(orientation, CGfxVector(0.0f, 0.0f, -1.0f));
    m_view = MatrixLookAtLH(m_position, m_position + m_forward, m_up);
    // The cached inverse belongs to the previous view matrix.
    m_inverseValid = false;

    float fov = 0.0f;
    float aspect = 0.0f;
    float zNear = 0.0f;
    float zFar = 0.0f;
    m_projection.Get(fov, aspect, zNear, zFar);
    m_projectionMatrix = MatrixPerspectiveFovLH(fov * kDegreesToRadians, aspect, zNear, zFar);

    // Only the upload depends on a device; the axes and matrices above are current without one.
    if (platform::RenderDevice* device = CGfxDisplay::GetDevice()) {
        device->SetTransform(platform::TransformType::Projection, m_projectionMatrix);
        device->SetTransform(platform::TransformType::View, m_view);
    }
}

void CGfxCamera::Move(const CGfxVector& axis, float d) {
    // The axis may be a reference to m_forward, m_up or m_right, which Update rewrites, so the
    // position has to change first.
    m_position += axis * d;
    Update();
}

void CGfxCamera::MoveForward(float d) {
    Move(m_forward, d);
}

void CGfxCamera::MoveBackward(float d) {
    Move(m_forward, -d);
}

void CGfxCamera::MoveUp(float d) {
    Move(m_up, d);
}

void CGfxCamera::MoveDown(float d) {
    Move(m_up, -d);
}

void CGfxCamera::MoveRight(float d) {
    Move(m_right, d);
}

void CGfxCamera::MoveLeft(float d) {
    Move(m_right, -d);
}

void CGfxCamera::TurnRight(float d) {
    // An argument of 5 turns by 0.5 radians; the angle is not wrapped to a full turn.
    m_yaw += kTurnRate * d;
    Update();
}

void CGfxCamera::TurnLeft(float d) {
    m_yaw -= kTurnRate * d;
    Update();
}

void CGfxCamera::LookUp(float d) {
    m_tilt += kTurnRate * d;
    Update();
}

void CGfxCamera::LookDown(float d) {
    m_tilt -= kTurnRate * d;
    Update();
}

void CGfxCamera::RollLeft(float d) {
    m_bank += kTurnRate * d;
    Update();
}

void CGfxCamera::RollRight(float d) {
    m_bank -= kTurnRate * d;
    Update();
}

void CGfxCamera::SetAngles(float yaw, float tilt, float bank) {
    m_yaw = yaw;
    m_tilt = tilt;
    m_bank = bank;
}

void CGfxCamera::GetAngles(float& yaw, float& tilt, float& bank) const {
    yaw = m_yaw;
    tilt = m_tilt;
    bank = m_bank;
}

float CGfxCamera::GetViewDistance() {
    const CGfxSceneContext* context = CGfxSceneContext::Get();
    const CGfxScene* scene = context ? context->GetScene() : nullptr;
    // Gives 0 when there is no scene context or it has no scene.
    return scene ? scene->GetViewDistance() : 0.0f;
}

CGfxVector CGfxCamera::CameraToWorld(const CGfxVector& point) {
    // Converting many points between two updates costs a single inversion.
    if (!m_inverseValid) {
        // A singular view keeps the last good inverse.
        MatrixInverse(m_view, m_inverseView);
        m_inverseValid = true;
    }
    return TransformCoord(m_inverseView, point.x, point.y, point.z);
}
