#pragma once

class CGfxTransform;

// A 3D point, optionally carried by a transform, projected to screen pixels through the engine's
// first camera. The engine owns one shared anchor; each user sets the owner and the local position
// before every update.
class CGfxScreenAnchor {
public:
    CGfxScreenAnchor() = default;
    virtual ~CGfxScreenAnchor() = default;

    void SetOwner(CGfxTransform* owner) { m_owner = owner; }
    void SetLocalPosition(float x, float y, float z);
    // Recomputes the world position, and with project the screen position, depth and off-screen
    // flag; without project those keep their last values.
    void Update(bool project);
    // which 0: the world position; 1: screen x, y and depth; anything else writes nothing.
    void GetPosition(int which, float& x, float& y, float& z) const;
    // Behind or too close to the camera (view-space w below its near distance), or outside the
    // screen; a point on the screen's edge is on screen.
    bool IsOffScreen() const { return m_offScreen; }

private:
    void Project();

    CGfxTransform* m_owner = nullptr;
    float m_local[3] = {};
    float m_world[3] = {};
    float m_screenX = 0.0f;
    float m_screenY = 0.0f;
    float m_depth = 0.0f;
    bool m_offScreen = true;
};
