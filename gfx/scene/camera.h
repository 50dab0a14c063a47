#pragma once

#include "foundation/gfx_vector.h"
#include "gfx/math/projection.h"
#include "platform/device/matrix.h"

// The viewer: a position and three angles over a base orientation, and a projection. Update
// rebuilds both matrices and hands them to the device; the engine renders once per active camera.
class CGfxCamera {
public:
    CGfxCamera();
    virtual ~CGfxCamera() = default;
    CGfxCamera(const CGfxCamera&) = delete;
    CGfxCamera& operator=(const CGfxCamera&) = delete;

    virtual void Update();

    void MoveForward(float d);
    void MoveBackward(float d);
    void MoveUp(float d);
    void MoveDown(float d);
    void MoveRight(float d);
    void MoveLeft(float d);
    // Angles change by a tenth of the argument in radians.
    void TurnRight(float d);
    void TurnLeft(float d);
    void LookUp(float d);
    void LookDown(float d);
    void RollLeft(float d);
    void RollRight(float d);

    // Store only; the caller updates when it is done.
    void SetPosition(const CGfxVector& position) { m_position = position; }
    void SetAngles(float yaw, float tilt, float bank);

    void GetPosition(float& x, float& y, float& z) const { m_position.Get(x, y, z); }
    void GetAngles(float& yaw, float& tilt, float& bank) const;
    CGfxVector GetForward() const { return m_forward; }
    CGfxVector GetUp() const { return m_up; }
    CGfxVector GetRight() const { return m_right; }
    CGfxVector* GetPositionVector() { return &m_position; }
    CGfxProjection* GetProjection() { return &m_projection; }
    const CGfxMatrix* GetViewMatrix() const { return &m_view; }
    const CGfxMatrix* GetProjectionMatrix() const { return &m_projectionMatrix; }
    const CGfxMatrix* GetRotationMatrix() const { return &m_rotation; }
    // The camera path writes the base orientation through this.
    CGfxMatrix* GetBaseMatrix() { return &m_base; }

    // The view distance of the engine's scene.
    static float GetViewDistance();

    // The point carried from camera space to world space by the inverse view matrix.
    CGfxVector CameraToWorld(const CGfxVector& point);

    CGfxCamera* GetNext() const { return m_next; }
    void SetNext(CGfxCamera* next) { m_next = next; }
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

private:
    void Move(const CGfxVector& axis, float d);

    CGfxVector m_position{80.0f, 0.0f, 0.0f};
    CGfxProjection m_projection;
    CGfxMatrix m_projectionMatrix = CGfxMatrix::Identity();
    CGfxMatrix m_view = CGfxMatrix::Identity();
    CGfxMatrix m_rotation = CGfxMatrix::Identity();
    CGfxMatrix m_base = CGfxMatrix::Identity();
    CGfxVector m_forward{1.0f, 0.0f, 0.0f};
    CGfxVector m_up{0.0f, 1.0f, 0.0f};
    CGfxVector m_right{0.0f, 0.0f, -1.0f};
    CGfxMatrix m_inverseView = CGfxMatrix::Identity();
    bool m_inverseValid = false;
    float m_yaw = 0.0f;
    float m_tilt = 0.0f;
    float m_bank = 0.0f;
    CGfxCamera* m_next = nullptr;
    bool m_active = false;
};
