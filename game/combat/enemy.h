#pragma once

#include <cstdint>

#include "foundation/gfx_vector.h"
#include "gfx/scene/component.h"
#include "net/net_shared_object.h"

class CGfxClassDesc;
class CGfxTokenStream;
class CGfxTransformation;

// "enemy": a game object that wakes when its node is first drawn, moves along one of five path
// modes, attacks the player with spells of the enemy spell table while in range, hurts by contact
// and dies under the player's shots. Its network identity lets the peer remove the same enemy.
class CEnemy : public CGfxComponent, public CNetSharedObject {
public:
    static const CGfxClassDesc s_classDesc;

    enum PathMode : int32_t { kNone = 0, kFly = 1, kFollow = 2, kLine = 3, kTurn = 4 };

    // The enemy spells follow the player's in the stage's spell table.
    static constexpr int32_t kEnemySpellBase = 7;
    static constexpr int32_t kDefaultContactDamage = 15;
    static constexpr float kDefaultSteering = 300.0f;
    static constexpr float kDefaultRadius = 20.0f;
    static constexpr float kMinContactDistance = 25.0f;
    static constexpr int32_t kDyingMs = 100;

    CEnemy();
    ~CEnemy() override;

    void ReadScript(CGfxScript& script) override;
    bool IsStatic() const override { return false; }
    bool IsGameObject() const override;
    void Render() override;
    bool Update() override;
    virtual void Die();
    virtual void Kill();

    // The script line after the word "enemy".
    void ReadParameters(CGfxTokenStream& stream);

    bool IsDying() const { return m_dying; }
    bool IsActive() const { return m_active; }
    bool IsAttacking() const { return m_attacking; }
    int32_t GetPathMode() const { return m_pathMode; }
    int32_t GetHitPoints() const { return m_hitPoints; }
    void SetHitPoints(int32_t hitPoints) { m_hitPoints = hitPoints; }
    int32_t GetMaxHitPoints() const { return m_maxHitPoints; }
    int32_t GetPoints() const { return m_points; }
    int32_t GetSpell() const { return m_spell; }
    int32_t GetAttackInterval() const { return m_attackInterval; }
    int32_t GetContactDamage() const { return m_contactDamage; }
    int32_t GetLastAttack() const { return m_lastAttack; }
    float GetAttackRange() const { return m_attackRange; }
    float GetSpeed() const { return m_speed; }
    float GetSteering() const { return m_steering; }
    float GetRadius() const { return m_radius; }
    const CGfxVector& GetHeading() const { return m_heading; }
    // The name of the object script that built the node, which picks the sounds.
    const char* GetScriptName() const;

private:
    // Takes the enemy out of the level statistics' count, once.
    void Uncount() const;
    // The node goes at the start of the next frame.
    bool Remove();
    // Removes an enemy that lost its way (no direction, no position): it leaves the level
    // without being killed, so the statistics no longer count it.
    bool Discard();
    // False when the path lost its direction: the enemy is removed.
    bool Move(CGfxTransformation& placement, const CGfxVector& camera, const CGfxVector& up,
              int32_t now, int32_t delta);
    // The shown height of the bob around the kept position.
    float Bob(int32_t now, float period, float height) const;
    // Ends the attack with its sound; a spell outside the table or no direction to the camera
    // fires no shot.
    void Release(const CGfxVector& position, const CGfxVector& camera, int32_t now);
    bool AnimationHoldsRelease() const;

    bool m_dying = false;
    int32_t m_dyingSince = 0;
    int32_t m_lastAttack = 0;
    float m_attackRange = 0.0f;
    float m_speed = 0.0f;
    float m_steering = 0.0f;
    float m_radius = 0.0f;
    CGfxVector m_heading;
    int32_t m_pathMode = kNone;
    int32_t m_attackInterval = 0;
    int32_t m_hitPoints = 0;
    int32_t m_maxHitPoints = 0;
    int32_t m_points = 0;
    int32_t m_spell = kEnemySpellBase;
    int32_t m_contactDamage = 0;
    bool m_attacking = false;
    bool m_active = false;
    // The statistics count the enemy from construction until the level start removes it or it
    // is discarded.
    mutable bool m_counted = false;
};
