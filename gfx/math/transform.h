#pragma once

#include <cstdint>

#include "foundation/gfx_vector.h"
#include "platform/device/matrix.h"

class CGfxPositionVector : public CGfxVector {};

// x yaw, y pitch, z roll, in radians.
class CGfxRotationVector : public CGfxVector {};

class CGfxScaleVector : public CGfxVector {
public:
    CGfxScaleVector() : CGfxVector(1, 1, 1) {}
};

// A matrix carried from a script to a transform's base.
class CGfxMatrixValue {
public:
    virtual ~CGfxMatrixValue() = default;
    CGfxMatrix matrix = CGfxMatrix::Identity();
};

// A placement: position, yaw/pitch/roll and scale over a base matrix;
// world = base x scaling x rotation x translation. The world-to-object inverse is cached until
// the scene's matrix stack stores a new world matrix.
class CGfxTransform {
public:
    CGfxTransform();
    virtual ~CGfxTransform() = default;

    CGfxPositionVector* GetPosition() { return &m_position; }
    CGfxScaleVector* GetScale() { return &m_scale; }
    CGfxRotationVector* GetRotation() { return &m_rotation; }
    void SetBaseMatrix(const CGfxMatrixValue& value) { m_base = value.matrix; }
    void Update();
    void SetWorldTransform(uint32_t n) const;
    const CGfxMatrix* GetLocalMatrix() const { return &m_local; }
    CGfxMatrix* GetWorldMatrix() { return &m_world; }
    CGfxVector TransformPoint(const CGfxVector& point) const;
    void InverseTransformPoint(float x, float y, float z, float& outX, float& outY, float& outZ);
    // The matrix stack's store: the world matrix changed, so the inverse must be made again.
    void InvalidateInverse() { m_inverseValid = 0; }

private:
    CGfxRotationVector m_rotation;
    CGfxScaleVector m_scale;
    CGfxPositionVector m_position;
    CGfxMatrix m_base = CGfxMatrix::Identity();
    CGfxMatrix m_rotationMatrix = CGfxMatrix::Identity();
    CGfxMatrix m_translationMatrix = CGfxMatrix::Identity();
    CGfxMatrix m_scalingMatrix = CGfxMatrix::Identity();
    CGfxMatrix m_local = CGfxMatrix::Identity();
    CGfxMatrix m_world = CGfxMatrix::Identity();
    // A singular world matrix keeps the last good inverse (identity at first).
    CGfxMatrix m_inverse = CGfxMatrix::Identity();
    uint8_t m_inverseValid = 0;
};
