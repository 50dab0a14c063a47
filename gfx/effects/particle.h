#pragma once

#include <cstdint>

#include "foundation/gfx_color.h"
#include "foundation/gfx_vector.h"

// One pooled particle of an emitter or a weather effect. Particles are revived and killed in
// place; reviving resets the per-life values but keeps the vectors and the colour, which the
// owner's birth routine sets.
class CGfxParticle {
public:
    // Reviving a dead particle resets it and marks it newborn; killing only clears the flag.
    void SetAlive(bool alive);
    bool IsAlive() const { return m_alive != 0; }

    // Set by revival until the weather effect has run the particle's birth.
    bool IsNewborn() const { return m_visible != 0; }
    void ClearNewborn() { m_visible = 0; }

    float GetLife() const { return m_life; }
    void SetLife(float life) { m_life = life; }
    float GetAngle() const { return m_angle; }
    void SetAngle(float angle) { m_angle = angle; }
    float GetSize() const { return m_size; }
    void SetSize(float size) { m_size = size; }
    uint32_t GetAge() const { return m_age; }
    void SetAge(uint32_t age) { m_age = age; }

    // In the space of the owner's transform.
    CGfxVector& GetPosition() { return m_position; }
    const CGfxVector& GetPosition() const { return m_position; }
    // The callbacks' own vector; the effects keep the particle's motion in it.
    CGfxVector& GetVelocity() { return m_velocity; }
    const CGfxVector& GetVelocity() const { return m_velocity; }
    CGfxColor& GetColor() { return m_color; }
    const CGfxColor& GetColor() const { return m_color; }

private:
    uint8_t m_visible = 0;
    uint8_t m_alive = 0;
    float m_life = 1.0f;
    float m_angle = 0.0f;
    float m_size = 1.0f;
    uint32_t m_age = 0;
    CGfxVector m_position;
    CGfxVector m_velocity;
    CGfxColor m_color;
};
