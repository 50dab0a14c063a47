/*
 * Resets a particle only on the step from dead to alive; reviving a living one changes nothing.
 */
#include "gfx/effects/particle.h"

void CGfxParticle::SetAlive(bool alive) {
    if (alive && !IsAlive()) {
        m_visible = 1;
        m_life = 1.0f;
        m_angle = 0.0f;
        m_size = 1.0f;
        m_age = 0;
    }
    m_alive = alive ? 1 : 0;
}
