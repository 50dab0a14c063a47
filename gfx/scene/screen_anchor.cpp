/*
 * Turns a local point into a world position and, on request, into pixels, depth and an off-screen
 * flag. Update carries the point through the owner's world matrix, or copies it when there is no
 * owner, and Project then works from that stored result. The values stay in the object until the
 * next update, so a user of a shared anchor reads them before someone else sets it.
 */
#include "gfx/scene/screen_anchor.h"

#include "gfx/device/screen_metrics.h"
#include "gfx/math/matrix_math.h"
#include "gfx/math/transform.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/scene_context.h"

void CGfxScreenAnchor::SetLocalPosition(float x, float y, float z) {
    m_local[0] = x;
    m_local[1] = y;
    m_local[2] = z;
}

void CGfxScreenAnchor::Update(bool project) {
    if (m_owner) {
        const CGfxVector world =
            TransformCoord(*m_owner->GetWorldMatrix(), m_local[0], m_local[1], m_local[2]);
        world.Get(m_world[0], m_world[1], m_world[2]);
    } else {
        m_world[0] = m_local[0];
        m_world[1] = m_local[1];
        m_world[2] = m_local[2];
    }
    if (project) {
        Project();
    }
}

void CGfxScreenAnchor::Project() {
    const CGfxSceneContext* context = CGfxSceneContext::Get();
    CGfxCamera* camera = context ? context->GetCameras() : nullptr;
    if (!camera) {
        // Only the flag changes here; the screen position and depth keep their last values, so
        // test the flag before using them.
        m_offScreen = true;
        return;
    }
    const CGfxMatrix clip =
        MatrixMultiply(*camera->GetViewMatrix(), *camera->GetProjectionMatrix());
    const float* p = m_world;
    // The point is a row vector with an implied fourth coordinate of 1, which is why the fourth
    // matrix row is simply added.
    const float x = p[0] * clip._11 + p[1] * clip._21 + p[2] * clip._31 + clip._41;
    const float y = p[0] * clip._12 + p[1] * clip._22 + p[2] * clip._32 + clip._42;
    const float z = p[0] * clip._13 + p[1] * clip._23 + p[2] * clip._33 + clip._43;
    const float w = p[0] * clip._14 + p[1] * clip._24 + p[2] * clip._34 + clip._44;

    float fov = 0.0f;
    float aspect = 0.0f;
    float zNear = 0.0f;
    float zFar = 0.0f;
    camera->GetProjection()->Get(fov, aspect, zNear, zFar);
    uint32_t width = 0;
    uint32_t height = 0;
    if (const CGfxScreenMetrics* metrics = context->GetScreenMetrics()) {
        metrics->GetBackBufferSize(width, height);
    }

    // A point behind the camera has a negative w and would otherwise project onto the screen
    // mirrored; w = 0 has no projection at all.
    m_offScreen = !(w >= zNear);
    // Leaves before the divisions, with the last screen position and depth kept.
    if (w == 0.0f) {
        return;
    }
    // Maps -1..1 to 0..width, and flips y because pixel rows grow downwards. At 800 by 600, x / w
    // = 0.5 gives 1.5 * 0.5 * 800 = 600 and y / w = 0.5 gives 0.5 * 0.5 * 600 = 150.
    m_screenX = (1.0f + x / w) * 0.5f * static_cast<float>(width);
    m_screenY = (1.0f - y / w) * 0.5f * static_cast<float>(height);
    m_depth = z / w;
    if (m_screenX < 0.0f || m_screenX > static_cast<float>(width) || m_screenY < 0.0f ||
        m_screenY > static_cast<float>(height)) {
        m_offScreen = true;
    }
}

void CGfxScreenAnchor::GetPosition(int which, float& x, float& y, float& z) const {
    if (which == 0) {
        x = m_world[0];
        y = m_world[1];
        z = m_world[2];
    } else if (which == 1) {
        x = m_screenX;
        y = m_screenY;
        z = m_depth;
    }
}
