/*
 * Turns position, rotation and scale into a local matrix, then moves points into and out of object
 * space through the world matrix. Update sets world equal to local; under a parent, the matrix
 * stack then overwrites world through GetWorldMatrix.
 */
#include "gfx/math/transform.h"

#include "gfx/device/display.h"
#include "gfx/math/matrix_math.h"

CGfxTransform::CGfxTransform() {
    Update();
    m_inverseValid = 0;
}

void CGfxTransform::Update() {
    m_rotationMatrix = MatrixRotationYawPitchRoll(m_rotation.x, m_rotation.y, m_rotation.z);
    m_scalingMatrix = MatrixScaling(m_scale.x, m_scale.y, m_scale.z);
    m_translationMatrix = MatrixTranslation(m_position.x, m_position.y, m_position.z);
    // With row vectors the leftmost factor acts first: base, scaling, rotation, then translation,
    // so the position is neither scaled nor rotated.
    CGfxMatrix m = MatrixMultiply(m_base, m_scalingMatrix);
    m = MatrixMultiply(m, m_rotationMatrix);
    m = MatrixMultiply(m, m_translationMatrix);
    m_local = m;
    m_world = m;
}

void CGfxTransform::SetWorldTransform(uint32_t n) const {
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    if (device && n == 0) {
        device->SetTransform(platform::TransformType::World, m_world);
    }
}

CGfxVector CGfxTransform::TransformPoint(const CGfxVector& point) const {
    return TransformCoord(m_world, point.x, point.y, point.z);
}

void CGfxTransform::InverseTransformPoint(float x, float y, float z, float& outX, float& outY,
                                          float& outZ) {
    // The flag is set even when MatrixInverse fails, so a singular matrix is not tried again on
    // each call.
    if (!m_inverseValid) {
        MatrixInverse(m_world, m_inverse);
        m_inverseValid = 1;
    }
    TransformCoord(m_inverse, x, y, z).Get(outX, outY, outZ);
}
