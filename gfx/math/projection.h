#pragma once

// A camera's projection: full vertical field of view in degrees, aspect (width / height), near
// and far plane distances.
class CGfxProjection {
public:
    virtual ~CGfxProjection() = default;

    void Set(float fov, float aspect, float zNear, float zFar) {
        m_fov = fov;
        m_aspect = aspect;
        m_near = zNear;
        m_far = zFar;
    }
    void Get(float& fov, float& aspect, float& zNear, float& zFar) const {
        fov = m_fov;
        aspect = m_aspect;
        zNear = m_near;
        zFar = m_far;
    }

private:
    float m_fov = 240.0f;
    float m_aspect = 0.75f;
    float m_near = 0.5f;
    float m_far = 10000.0f;
};
