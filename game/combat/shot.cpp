/*
 * Launches spells as scene nodes, flies and steers them each frame, and turns them into explosions
 * when they reach something. CShotSpell first copies the spell's numbers from the player's table;
 * the launching constructor then builds the node and puts it on the update list. From there Update
 * drives everything: it steers through Home, looks for collisions along the frame's step and
 * passes them to Hit, which applies the effect and calls Explode. Explode ends the flight but not
 * the shot, which stays in the scene until Update finds the explosion's time is over. The m_flying
 * flag separates the two phases.
 */
#include "game/combat/shot.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_effects.h"
#include "game/combat/combat_host.h"
#include "game/combat/combat_math.h"
#include "game/combat/create_effect.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_sounds.h"
#include "game/combat/powerup.h"
#include "game/core/engine_parts.h"
#include "game/session/level_statistics.h"
#include "game/session/player_state.h"
#include "gfx/effects/particle_emitter.h"
#include "gfx/effects/particle_system.h"
#include "gfx/level/camera_path.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/class_desc.h"
#include "gfx/scene/node.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/segment_query.h"
#include "gfx/scene/transformation.h"

namespace {

CGfxComponent* NewShot() {
    return new CShot;
}

// The player state of the scene's combat host, or null.
CPlayerState* HostPlayer() {
    CCombatHost* host = CCombatHost::OfScene();
    return host ? &host->GetPlayerState() : nullptr;
}

// One sound for each spell below kFirstEnemySpell, so the array must grow if that limit does.
// Enemy spells get null here and launch without a sound from this file.
const char* LaunchSound(int32_t spell) {
    static const char* const kSounds[] = {"sp16", "sp01", "sp02", "sp03", "sp04", "sp05", "sp06"};
    return spell >= 0 && spell < CShotSpell::kFirstEnemySpell ? kSounds[spell] : nullptr;
}

// Turn rates at or above this carry the lead of a far target (enemy shots leading the path).
constexpr float kLeadBonus = 1000.0f;
constexpr float kLeadNear = 80.0f;

// A node with a transformation and a particle system following it, in the scene's objects.
CGfxNode* NewEffectNode(int32_t effect, const CGfxVector& position, CGfxTransformation*& placement,
                        CGfxParticleSystem*& system) {
    auto* node = new CGfxNode;
    placement = new CGfxTransformation;
    node->AddComponent(placement);
    placement->SetPosition(position, true);
    system = new CGfxParticleSystem;
    node->AddComponent(system);
    system->Follow(placement);
    system->SetEmitter(CreateEffect(effect));
    return node;
}

}  // namespace

const CGfxClassDesc CShot::s_classDesc("shot", NewShot, CGfxClassDesc::kFreeSlot);

bool CShotSpell::IsKnown(int32_t spell) {
    const CPlayerState* player = HostPlayer();
    return player && spell >= 0 && spell < player->GetSpellTable().GetAttackCount();
}

// Starts from a blank spell, so an unknown number leaves zeros and no effects but still records
// the number. The player pointer needs no check after IsKnown, which is false without a player.
bool CShotSpell::Set(int32_t number) {
    *this = CShotSpell();
    spell = number;
    if (!IsKnown(number)) {
        return false;
    }
    const CPlayerState* player = HostPlayer();
    const CSpellTable& table = player->GetSpellTable();
    damage = table.GetDamage(number);
    aimMode = table.GetCost(number);
    turnRate = table.GetTurnRate(number);
    speed = table.GetSpeed(number);
    // Explosions follow the trails in the effect numbering: effect 3 gives trail 3 and explosion 3
    // + 12 = 15. A number outside 0..11 leaves both at kNoEffect.
    const int32_t effect = table.GetEffect(number);
    if (effect >= 0 && effect < kTrailEffects) {
        trailEffect = effect;
        explosionEffect = effect + kTrailEffects;
    }
    // The factor is picked by spell number, not by who fired: player spells scale in damage, enemy
    // spells in speed.
    if (number < kFirstEnemySpell) {
        damage = damage * player->m_attackFactor;
    } else {
        speed = speed * CurrentDifficultyFactor(CSpellTable::kEnemyShootSpeed);
    }
    return true;
}

CShot::CShot() {
    SetClassDesc(&s_classDesc);
    SetRenderable(true);
}

CShot::CShot(CGfxVector origin, const CGfxVector* direction, CGfxNode* target, int32_t owner,
             int32_t spell) {
    m_spell.Set(spell);
    // Every launch of a player's spell sounds, also one that then flies nowhere.
    if (const char* sound = LaunchSound(spell)) {
        PlaySoundEffect(sound);
    }
    SetClassDesc(&s_classDesc);
    SetRenderable(true);
    m_ownerKind = owner;
    const bool flies = direction && Direction(*direction, m_direction) && IsFinite(origin);
    if (flies && target) {
        m_target = CGfxWeakNode(target);
        if (CGfxTransformation* placement = TransformationOf(target)) {
            CGfxVector at;
            placement->GetPosition(at);
            // The starting distance is the baseline for Home, which takes a growing distance to a
            // target as a hit.
            m_distance = static_cast<float>((at - origin).Length());
        }
    }
    CGfxScene* scene = engine_parts::Scene();
    if (!scene) {
        return;
    }
    origin = origin + m_direction * 2.0f;
    CGfxTransformation* placement = nullptr;
    CGfxParticleSystem* system = nullptr;
    CGfxNode* node = NewEffectNode(flies ? m_spell.trailEffect : CShotSpell::kNoEffect, origin,
                                   placement, system);
    // The shot becomes a component of its own node here, so from now on it is removed by deleting
    // that node.
    node->AddComponent(this);
    scene->AddObject(node);
    if (!flies) {
        node->Delete();
        return;
    }
    scene->AddToUpdateList(node);
    m_flying = true;
}

CShot::~CShot() = default;

std::unique_ptr<CGfxParticleEmitter> CShot::GetTrailEffect() const {
    return CreateEffect(m_spell.trailEffect);
}

CGfxNode* CShot::GetTarget() const {
    return m_target.Get();
}

CGfxParticleEmitter* CShot::TrailEmitter() const {
    const CGfxNode* node = GetOwner();
    auto* system = node ? dynamic_cast<CGfxParticleSystem*>(
                              node->GetComponent(&CGfxParticleSystem::s_classDesc))
                        : nullptr;
    return system ? system->GetEmitter() : nullptr;
}

// Deletes the explosion node too, if it still exists. The result is false so that Update can
// return it directly.
bool CShot::Remove() {
    if (CGfxNode* explosion = m_explosion.Get()) {
        explosion->Delete();
    }
    m_explosion = CGfxWeakNode();
    if (GetOwner()) {
        GetOwner()->Delete();
    }
    return false;
}

// Finds the point on the camera path where the player should be when the shot arrives. False means
// there is no path or no usable point, and Home then lets the shot fly straight on.
bool CShot::LeadPath(const CGfxVector& position, CGfxVector& target) {
    const CPlayerState* player = HostPlayer();
    const CGfxCameraPath* path = player ? player->GetPathHolder().GetPath() : nullptr;
    CGfxVector direction, up, right;
    if (!path || !path->GetPosition(player->m_pathPosition, 0, 0, target, direction, up, right)) {
        return false;
    }
    m_distance = static_cast<float>((target - position).Length());
    // The bonus is switched on and off inside the turn rate itself. A rate of 50 becomes 1050
    // while the player is 80 or more away; nearer, it is raised and lowered again in the same call
    // and ends at 50. The order of the two tests matters, as does measuring to the player's
    // present point before the loop moves the target.
    if (m_spell.turnRate < kLeadBonus) {
        m_spell.turnRate += kLeadBonus;
    }
    if (m_distance < kLeadNear && m_spell.turnRate >= kLeadBonus) {
        m_spell.turnRate -= kLeadBonus;
    }
    // A shot that does not move reaches no point ahead: it aims at the player's point.
    if (!(m_spell.speed > 0.0f)) {
        return IsFinite(target);
    }
    // Flight time depends on the distance and the distance on the point aimed at, so the estimate
    // is refined three times, each from the player's present path position. At distance 200 and
    // speed 0.5 the flight takes 400 ms, and a path speed of 1 then puts the point 400 * 1 * 0.02
    // = 8 further along.
    for (int i = 0; i < 3; ++i) {
        const float ahead =
            player->m_pathPosition + (m_distance / m_spell.speed) * player->m_pathSpeed * 0.02f;
        path->GetPosition(ahead, 0, 0, target, direction, up, right);
        m_distance = static_cast<float>((target - position).Length());
    }
    return IsFinite(target);
}

// Returning true without a change of direction means the shot flies straight on, as when the
// target has no placement or lies exactly at the shot.
bool CShot::Home(const CGfxVector& position, float cameraDistance, int32_t delta, bool& hit) {
    const float d = static_cast<float>(delta);
    CGfxVector target;
    if (m_ownerKind == kEnemy) {
        CCombatView view;
        view.Read();
        if (m_spell.aimMode > 0.0f) {
            target = view.position;
            m_distance = cameraDistance;
        } else if (!LeadPath(position, target)) {
            return true;
        }
    } else if (m_ownerKind == kLocalPlayer) {
        CGfxTransformation* placement = TransformationOf(m_target.Get());
        if (!placement) {
            return true;
        }
        placement->GetPosition(target);
        const float distance = static_cast<float>((target - position).Length());
        // A targeted shot hits when it stops getting closer: distances of 40, 12 and then 18 count
        // as a hit in the third frame. This also catches a shot fast enough to step over its
        // target.
        if (distance > m_distance) {
            hit = true;
            Hit(m_target.Get(), position);
            return true;
        }
        m_distance = distance;
    } else {
        return true;
    }
    CGfxVector towards;
    if (!Direction(target - position, towards)) {
        return true;
    }
    // The pull towards the target grows with frame time and turn rate: 20 ms at rate 5 weighs 20 *
    // 5 * 0.01 = 1 against the present direction. If the two cancel out, no direction is left and
    // Update removes the shot.
    return Direction(m_direction + towards * (d * m_spell.turnRate * 0.01f), m_direction);
}

// By the law of cosines, proj is how far the camera still lies ahead of the step's end, along the
// step. When it is negative the camera has been passed, and b * b - proj * proj is the squared
// distance to the step's line. With a = b = 30 and c = 60, proj is -30 and that distance is 0, a
// hit although both ends lie outside the radius. Otherwise the end itself is the nearest point; a
// step of zero length also takes that way.
bool CShot::HitsPlayer(const CGfxVector& from, const CGfxVector& to,
                       const CGfxVector& camera) const {
    const float a = static_cast<float>((from - camera).Length());
    const float b = static_cast<float>((to - camera).Length());
    const float c = static_cast<float>((from - to).Length());
    const float proj = c > 0.0f ? (a * a - b * b - c * c) / (2.0f * c) : 0.0f;
    if (proj < 0.0f) {
        return b * b - proj * proj <= kPlayerRadius * kPlayerRadius;
    }
    return b <= kPlayerRadius;
}

bool CShot::Update() {
    CCombatHost* host = CCombatHost::OfScene();
    CGfxTransformation* placement = TransformationOf(GetOwner());
    CCombatView view;
    if (!host || !placement || !view.Read()) {
        return Remove();
    }
    const int32_t now = host->GetTime();
    // After exploding, the shot only waits: one that exploded at 5000 is still kept at 7000 and
    // goes at the first update after that.
    if (!m_flying) {
        return now - m_explodedAt > kExplosionMs ? Remove() : true;
    }
    CGfxVector position;
    placement->GetPosition(position);
    const float distance = static_cast<float>((position - view.position).Length());
    if (!IsFinite(position) || distance >= CGfxCamera::GetViewDistance()) {
        return Remove();
    }
    if (m_ownerKind == kEnemy && !view.IsAhead(position)) {
        return Remove();
    }
    const int32_t delta = host->GetFrameDelta();
    const bool homes = m_spell.turnRate > 0.0f && (m_ownerKind == kEnemy || m_target.Get());
    if (homes) {
        bool hit = false;
        if (!Home(position, distance, delta, hit)) {
            return Remove();
        }
        // Hit has already moved the shot and ended its flight, so the step below must not run.
        if (hit) {
            return true;
        }
    }
    const CGfxVector next = position + m_direction * (static_cast<float>(delta) * m_spell.speed);
    if (!IsFinite(next)) {
        return Remove();
    }
    CGfxScene* scene = engine_parts::Scene();
    // Only a shot without a living target tests the scene; a targeted one passes through whatever
    // lies between. The query covers the whole step, so thin objects are not skipped at high
    // speed.
    if (!m_target.Get() && scene && scene->GetOctree()) {
        CGfxSegmentQuery query;
        query.Run(scene->GetOctree(), position, next, kCollisionFilter);
        if (query.GetHitObject()) {
            Hit(query.GetHitObject(), query.GetNearestPoint());
        }
    }
    if (m_ownerKind == kEnemy && HitsPlayer(position, next, view.position)) {
        host->HurtBySpell(m_spell.damage);
        return Remove();
    }
    placement->SetPosition(next, false);
    return true;
}

void CShot::HitByLocalPlayer(CGfxNode* node) {
    CCombatHost* host = CCombatHost::OfScene();
    CLevelStatistics* statistics = host ? &host->GetStatistics() : nullptr;
    auto* enemy = dynamic_cast<CEnemy*>(node->GetComponent(&CEnemy::s_classDesc));
    // An enemy already dying takes no more damage and does not count as a good shot. Adding 0.5
    // before truncation rounds the damage: 12.6 takes 13 hit points, 12.4 takes 12.
    if (enemy && !enemy->IsDying()) {
        enemy->SetHitPoints(enemy->GetHitPoints() - TruncateToInt(m_spell.damage + 0.5f));
        if (enemy->GetHitPoints() <= 0) {
            enemy->Kill();
        } else if (const CEnemySounds* sounds = FindEnemySounds(enemy->GetScriptName())) {
            PlaySoundEffect(sounds->hit);
        }
        if (statistics) {
            statistics->AddGoodShots(1);
        }
    }
    if (auto* powerup = dynamic_cast<CPowerup*>(node->GetComponent(&CPowerup::s_classDesc))) {
        powerup->Pickup();
        if (statistics) {
            statistics->AddGoodShots(1);
        }
    }
}

// Shots of enemies and of the peer fly through enemies and powerups but explode on anything else.
// The m_flying test lets a shot hit only once.
void CShot::Hit(CGfxNode* node, const CGfxVector& point) {
    if (!node || !m_flying) {
        return;
    }
    if (m_ownerKind == kLocalPlayer) {
        HitByLocalPlayer(node);
    } else if (node->GetComponent(&CEnemy::s_classDesc) ||
               node->GetComponent(&CPowerup::s_classDesc)) {
        return;
    }
    // Explode reads its place from the transformation, so the shot is moved to the point first.
    if (CGfxTransformation* placement = TransformationOf(GetOwner())) {
        placement->SetPosition(point, true);
    }
    Explode();
}

void CShot::Explode() {
    PlaySoundEffect("exp01");
    if (CGfxParticleEmitter* trail = TrailEmitter()) {
        trail->SetEmissionRate(0);
    }
    CGfxTransformation* placement = TransformationOf(GetOwner());
    CCombatView view;
    CGfxVector position;
    if (placement) {
        placement->GetPosition(position);
    }
    CGfxVector towards;
    // Pulls the explosion towards the camera, clear of what was hit, by an eighth of the distance
    // up to 45, plus 6: 16 units at distance 80, 51 at distance 400.
    if (view.Read() && Direction(view.position - position, towards)) {
        const float e = static_cast<float>((view.position - position).Length());
        position = position + towards * (std::min(e * 0.125f, 45.0f) + 6.0f);
    }
    if (placement) {
        placement->SetPosition(position, true);
    }
    CGfxScene* scene = engine_parts::Scene();
    if (scene && !m_explosion.Get()) {
        CGfxTransformation* explosionPlacement = nullptr;
        CGfxParticleSystem* system = nullptr;
        CGfxNode* explosion =
            NewEffectNode(m_spell.explosionEffect, position, explosionPlacement, system);
        explosion->SetKeep(false);
        scene->AddObject(explosion);
        m_explosion = CGfxWeakNode(explosion);
        // The emitter may be null, as for a spell without an explosion effect; the empty node is
        // then still kept and later removed.
        if (CGfxParticleEmitter* emitter = system->GetEmitter()) {
            emitter->Run();
        }
    }
    const CCombatHost* host = CCombatHost::OfScene();
    // These two lines start the wait in Update, which measures kExplosionMs from this time.
    m_explodedAt = host ? host->GetTime() : 0;
    m_flying = false;
}
