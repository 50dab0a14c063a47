/*
 * Runs one enemy from its script values to its removal. Render wakes it and puts its node on the
 * update list; Update then moves it, tests contact with the player, and starts and releases
 * attacks until the enemy is passed, dies or is dropped. The level's enemy count is shared state:
 * the constructor adds to it, and Uncount takes the enemy out again at most once. Die only marks
 * the enemy, and a later Update removes it.
 */
#include "game/combat/enemy.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/sound_effects.h"
#include "foundation/gfx_script.h"
#include "foundation/token_stream.h"
#include "game/combat/combat_host.h"
#include "game/combat/combat_math.h"
#include "game/combat/enemy_sounds.h"
#include "game/combat/shot.h"
#include "game/session/level_statistics.h"
#include "game/session/player_state.h"
#include "gfx/resources/animation_data.h"
#include "gfx/scene/animation.h"
#include "gfx/scene/class_desc.h"
#include "gfx/scene/node.h"
#include "gfx/scene/transformation.h"

namespace {

CGfxComponent* NewEnemy() {
    return new CEnemy;
}

int32_t PathModeOf(const CGfxToken& token, int32_t unchanged) {
    if (token.GetType() != CGfxToken::kText) {
        return unchanged;
    }
    static const char* const kModes[] = {"none", "fly", "follow", "line", "turn"};
    // The index of the word is the mode, so the list must keep the order of the path mode
    // constants. An unknown word leaves the mode as it was.
    for (int32_t mode = 0; mode < 5; ++mode) {
        if (token.GetString() == kModes[mode]) {
            return mode;
        }
    }
    return unchanged;
}

float NextNumber(CGfxTokenStream& stream, CGfxToken& token) {
    stream.Next(token);
    return token.GetNumber();
}

}  // namespace

const CGfxClassDesc CEnemy::s_classDesc("enemy", NewEnemy, CGfxClassDesc::kFreeSlot);

CEnemy::CEnemy() {
    SetClassDesc(&s_classDesc);
    SetRenderable(true);
    if (CCombatHost* host = CCombatHost::OfScene()) {
        host->GetStatistics().AddEnemies(1);
        // Remembers that this enemy was added, so one made without a host never subtracts.
        m_counted = true;
    }
}

CEnemy::~CEnemy() = default;

void CEnemy::Uncount() const {
    CCombatHost* host = CCombatHost::OfScene();
    if (m_counted && host) {
        host->GetStatistics().AddEnemies(-1);
    }
    // Cleared in every case, so a Discard after IsGameObject does not subtract a second time.
    m_counted = false;
}

void CEnemy::ReadScript(CGfxScript& script) {
    if (CGfxTokenStream* stream = script.GetStream()) {
        ReadParameters(*stream);
    }
}

void CEnemy::ReadParameters(CGfxTokenStream& stream) {
    // One token throughout: a word where a number belongs gives the number before it.
    CGfxToken token;
    m_hitPoints = TruncateToInt(NextNumber(stream, token));
    m_maxHitPoints = m_hitPoints;
    m_contactDamage = kDefaultContactDamage;
    m_points = TruncateToInt(NextNumber(stream, token));
    // Reads a value and drops it; without this step the later values would each move up by one.
    NextNumber(stream, token);
    m_spell = TruncateToInt(NextNumber(stream, token) + static_cast<float>(kEnemySpellBase));
    m_attackRange = NextNumber(stream, token);
    // Seconds in the script, milliseconds here: 1.5 becomes 1500.
    m_attackInterval = TruncateToInt(NextNumber(stream, token) * 1000.0f);
    stream.Next(token);
    m_pathMode = PathModeOf(token, m_pathMode);
    m_speed = NextNumber(stream, token);
    m_steering = kDefaultSteering;
    m_radius = kDefaultRadius;
    if (!CCombatHost::OfScene()) {
        return;
    }
    m_speed = m_speed * CurrentDifficultyFactor(CSpellTable::kEnemySpeed);
    // In float, as the design computes: 1500 x 0.7 is 1050 there, 1049 in double.
    m_attackInterval = TruncateToInt(static_cast<float>(m_attackInterval) *
                                     CurrentDifficultyFactor(CSpellTable::kEnemyShootTime));
}

const char* CEnemy::GetScriptName() const {
    return GetOwner() ? GetOwner()->GetSecondName().GetText() : "";
}

bool CEnemy::IsGameObject() const {
    CGfxTransformation* placement = TransformationOf(GetOwner());
    // An enemy linked into the octree answers false and stays counted. Without that link, or
    // without a transformation, it leaves the count before the answer is true.
    if (placement && placement->GetOctreeLink().node) {
        return false;
    }
    Uncount();
    return true;
}

void CEnemy::Render() {
    // The flag keeps the node from being added to the update list twice. Update clears it when the
    // enemy falls behind the camera, so a later Render can wake it again.
    if (m_active || !CCombatHost::OfScene()) {
        return;
    }
    CGfxTransformation* placement = TransformationOf(GetOwner());
    CCombatView view;
    if (!placement || !view.Read()) {
        return;
    }
    const CGfxBox& box = placement->GetWorldBox();
    // Half the diagonal of the world box replaces the default radius: a box of 2 by 4 by 4 has
    // diagonal 6 and radius 3.
    m_radius = static_cast<float>(0.5 * (box.min - box.max).Length());
    // In line mode the enemy aims at a point 500 units ahead of the camera and keeps that heading;
    // the others aim at the camera itself.
    const CGfxVector target =
        m_pathMode == kLine ? view.position + view.forward * 500.0f : view.position;
    const bool heads = Direction(target - placement->GetKeptPosition(), m_heading);
    // Only these two modes travel along the heading, so the others may go on without one.
    if (!heads && (m_pathMode == kFollow || m_pathMode == kLine)) {
        Discard();
        return;
    }
    GetOwner()->AddToUpdateList();
    m_active = true;
}

// Returns false so that Update can pass it on as its own result. The enemy stays in the level's
// count; Discard is the way out that also uncounts it.
bool CEnemy::Remove() {
    if (GetOwner()) {
        GetOwner()->Delete();
    }
    m_active = false;
    return false;
}

bool CEnemy::Discard() {
    Uncount();
    return Remove();
}

// Larger enemies swing higher and slower. With radius 12, period 3 and height 0.0833333 the swing
// is 1 unit and lasts about 226 ms.
float CEnemy::Bob(int32_t now, float period, float height) const {
    // A node without geometry has no radius and stays level.
    if (!(m_radius > 0.0f)) {
        return 0.0f;
    }
    return std::sin(static_cast<float>(now) / (period * m_radius)) * (m_radius * height);
}

bool CEnemy::Move(CGfxTransformation& placement, const CGfxVector& camera, const CGfxVector& up,
                  int32_t now, int32_t delta) {
    CGfxVector position;
    placement.GetPosition(position);
    // The kept position is the path without the bob. Movement is stored with true, the bobbing
    // position with false, so the bob never adds up from frame to frame.
    CGfxVector kept = placement.GetKeptPosition();
    const float d = static_cast<float>(delta);
    float bob = 0.0f;
    switch (m_pathMode) {
        case kFly:
            bob = Bob(now, 3.0f, 0.0833333f);
            break;
        case kFollow: {
            CGfxVector towards;
            // Bends the heading toward a point 4 units above the camera and makes it a unit vector
            // again. At 20 ms and steering 1 the pull is 0.4, which turns a heading at right
            // angles by about 22 degrees.
            if (!Direction(camera + up * 4.0f - position, towards) ||
                !Direction(m_heading + towards * (d * m_steering * 0.02f), m_heading)) {
                return false;
            }
        }
            [[fallthrough]];
        case kLine:
            // Speed is in units per second: speed 10 over 20 ms moves 0.2.
            kept = kept + m_heading * (d * m_speed * 0.001f);
            placement.SetPosition(kept, true);
            bob = Bob(now, 2.5f, 0.0666667f);
            break;
        case kTurn: {
            const CGfxVector away = position - camera;
            float yaw = 0, pitch = 0, roll = 0;
            placement.GetKeptRotation(yaw, pitch, roll);
            // Replaces the yaw alone, taken from the line between camera and enemy; the position
            // does not change.
            placement.SetRotation(std::atan2(away.x, away.z), pitch, roll, false);
            return true;
        }
        default:
            return true;
    }
    placement.SetPosition(kept + CGfxVector(0.0f, bob, 0.0f), false);
    return true;
}

bool CEnemy::Update() {
    CCombatHost* host = CCombatHost::OfScene();
    CGfxTransformation* placement = TransformationOf(GetOwner());
    CCombatView view;
    if (!host || !placement || !view.Read()) {
        m_active = false;
        return false;
    }
    const int32_t now = host->GetTime();
    // Reaches zero 100 ms after Die, and the node goes then.
    if (m_dying && 1.0f - static_cast<float>(now - m_dyingSince) * 0.01f <= 0.0f) {
        return Remove();
    }
    CGfxVector position;
    placement->GetPosition(position);
    // The node is not deleted here; it only stops updating.
    if (!view.IsAhead(position)) {
        m_active = false;
        return false;
    }
    // The countdown holds back movement alone; the contact and attack tests below still run.
    if (!host->IsCountingDown()) {
        if (!Move(*placement, view.position, view.up, now, host->GetFrameDelta())) {
            return Discard();
        }
        placement->GetPosition(position);
    }
    if (!IsFinite(position) || !IsFinite(placement->GetKeptPosition())) {
        return Discard();
    }
    // A dying enemy neither hurts the player nor attacks.
    if (m_dying) {
        return true;
    }
    const float distance = static_cast<float>((view.position - position).Length());
    // Contact counts within half the radius, but never less than the minimum distance, so small
    // enemies can still hit.
    if (distance < std::max(0.5f * m_radius, kMinContactDistance)) {
        host->HurtByHit(static_cast<float>(m_contactDamage));
        return Remove();
    }
    if (distance < m_attackRange && !m_attacking && now - m_lastAttack > m_attackInterval) {
        m_attacking = true;
        if (auto* animation = dynamic_cast<CGfxAnimation*>(
                GetOwner()->GetComponent(&CGfxAnimation::s_classDesc))) {
            animation->StartAction(1, CGfxAnimation::kModeOnce);
        }
    }
    // Without an attack animation the release follows in the same update.
    if (m_attacking && !AnimationHoldsRelease()) {
        Release(position, view.position, now);
    }
    return true;
}

bool CEnemy::AnimationHoldsRelease() const {
    const auto* animation =
        dynamic_cast<CGfxAnimation*>(GetOwner()->GetComponent(&CGfxAnimation::s_classDesc));
    if (!animation || animation->GetAction() != 1 || !animation->GetAnimationData()) {
        return false;
    }
    const int32_t keys = static_cast<int32_t>(animation->GetAnimationData()->GetAction(1).count);
    // The shot leaves at half the action's keys, at frame 3 at the latest: 4 keys give frame 2, 10
    // keys give frame 3. Once another action plays nothing is held, so an attack cannot hang.
    return animation->GetFrameA() < std::min(keys / 2, 3);
}

void CEnemy::Release(const CGfxVector& position, const CGfxVector& camera, int32_t now) {
    m_attacking = false;
    // The interval counts from the release, not from the start of the animation.
    m_lastAttack = now;
    CGfxVector direction;
    // Without a direction or a known spell no shot is made, yet the attack is spent and its sound
    // plays.
    if (Direction(camera - position, direction) && CShotSpell::IsKnown(m_spell)) {
        new CShot(position, &direction, nullptr, CShot::kEnemy, m_spell);
    }
    const CEnemySounds* sounds = FindEnemySounds(GetScriptName());
    if (sounds && sounds->attack) {
        PlaySoundEffect(sounds->attack);
    }
}

void CEnemy::Die() {
    const CEnemySounds* sounds = FindEnemySounds(GetScriptName());
    if (sounds && sounds->death) {
        PlaySoundEffect(sounds->death);
    }
    m_dying = true;
    // Stops the movement for the time the enemy is still shown.
    m_pathMode = kNone;
    const CCombatHost* host = CCombatHost::OfScene();
    m_dyingSince = host ? host->GetTime() : 0;
}

void CEnemy::Kill() {
    // Comes before the host test, so the enemy dies even where there is no score to add to.
    Die();
    CCombatHost* host = CCombatHost::OfScene();
    if (!host) {
        return;
    }
    CPlayerState& player = host->GetPlayerState();
    if (player.IsConnected()) {
        host->SendRemoveEnemy(*this);
    }
    player.AddScore(m_points, GetOwner());
    host->GetStatistics().AddKills(1);
}
