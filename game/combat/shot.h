#pragma once

#include <cstdint>
#include <memory>

#include "foundation/gfx_vector.h"
#include "gfx/scene/component.h"
#include "gfx/scene/node_handle.h"

class CGfxClassDesc;
class CGfxParticleEmitter;
class CGfxTransformation;

// A spell's parameters: the stage's spell table at the spell number with the difficulty's
// factors. Spells 0..6 are the player's, 7 and above the enemies'.
class CShotSpell {
public:
    static constexpr int32_t kNoEffect = -1;
    static constexpr int32_t kTrailEffects = 12;
    static constexpr int32_t kFirstEnemySpell = 7;

    // A spell number the stage's table holds. Numbers come from scripts and from the peer.
    static bool IsKnown(int32_t spell);

    // A spell outside the table gives zeros and no effect; false then.
    bool Set(int32_t spell);

    float damage = 0.0f;
    // World units per millisecond.
    float speed = 0.0f;
    float turnRate = 0.0f;
    // Enemy shots above 0 aim at the camera, otherwise lead the player's path; for the player's
    // spells it is the mana cost.
    float aimMode = 0.0f;
    int32_t spell = 0;
    int32_t trailEffect = kNoEffect;
    int32_t explosionEffect = kNoEffect;
};

// "shot": a flying spell with its own node, trail and explosion. The local player's shots hit
// enemies and collect powerups, enemy shots hurt the player, the peer's shots only explode.
class CShot : public CGfxComponent {
public:
    static const CGfxClassDesc s_classDesc;

    enum Owner : int32_t { kLocalPlayer = 0, kEnemy = 1, kRemotePlayer = 2 };

    static constexpr int32_t kExplosionMs = 2000;
    static constexpr uint32_t kCollisionFilter = 4;
    // The player is a sphere of this radius for enemy shots.
    static constexpr float kPlayerRadius = 10.0f;

    // What the "shot" registration makes: no spell, no node, no flight.
    CShot();
    // Builds the shot's node with its trail and transformation and puts it in the scene and on
    // its update list. A shot with no direction, or from a position that is no number, removes
    // its node at once and flies nowhere. Without an engine scene nothing is built and the shot
    // stays the caller's, as any component never added to a node.
    CShot(CGfxVector origin, const CGfxVector* direction, CGfxNode* target, int32_t owner,
          int32_t spell);
    ~CShot() override;

    bool IsStatic() const override { return false; }
    bool Update() override;
    // The shot reached the node at the point (world space).
    virtual void Hit(CGfxNode* node, const CGfxVector& point);
    virtual void Explode();

    // A new emitter of the trail, or null without one.
    std::unique_ptr<CGfxParticleEmitter> GetTrailEffect() const;

    const CShotSpell& GetSpell() const { return m_spell; }
    int32_t GetOwnerKind() const { return m_ownerKind; }
    const CGfxVector& GetDirection() const { return m_direction; }
    bool IsFlying() const { return m_flying; }
    int32_t GetExplodedAt() const { return m_explodedAt; }
    CGfxNode* GetExplosionNode() const { return m_explosion.Get(); }
    CGfxNode* GetTarget() const;
    float GetDistance() const { return m_distance; }
    float GetTurnRate() const { return m_spell.turnRate; }

private:
    bool Remove();
    // False when the homing turned the shot into no direction.
    bool Home(const CGfxVector& position, float cameraDistance, int32_t delta, bool& hit);
    bool LeadPath(const CGfxVector& position, CGfxVector& target);
    bool HitsPlayer(const CGfxVector& from, const CGfxVector& to, const CGfxVector& camera) const;
    void HitByLocalPlayer(CGfxNode* node);
    CGfxParticleEmitter* TrailEmitter() const;

    CShotSpell m_spell;
    int32_t m_ownerKind = kLocalPlayer;
    CGfxVector m_direction;
    bool m_flying = false;
    int32_t m_explodedAt = 0;
    CGfxWeakNode m_target;
    // Weak: a level restart may delete the explosion before the shot.
    CGfxWeakNode m_explosion;
    float m_distance = 0.0f;
};
