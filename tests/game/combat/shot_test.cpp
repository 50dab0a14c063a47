/*
 * Follows a shot from the spell table through launch, flight and hit to its explosion and removal.
 * Constructing a CShot with a usable direction is enough to launch it: it makes its own node in
 * the scene, and the tests never delete it. They then call Update by hand, which moves the shot by
 * the host's frame delta times its speed and returns false once the shot is removed. An exploded
 * shot stops flying but is still updated until its explosion has had its time. Results are read
 * from the scene, the statistics and the host's recorded calls.
 */
#include "game/combat/shot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "gfx/effects/particle_emitter.h"
#include "gfx/effects/particle_system.h"
#include "gfx/level/camera_path.h"
#include "tests/game/combat/combat_fixture.h"

namespace {

class ShotTest : public CombatTest {
protected:
    // A row's index is its spell number: 0 to 6 are the player's, 7 to 9 the enemies'. The turn
    // rate is 0 throughout, so shots fly straight unless a test replaces a row.
    void SetUp() override {
        CombatTest::SetUp();
        //         cost damage turn speed effect
        SetSpells({{10, 20.4f, 0, 1, 0},
                   {10, 30, 0, 1, 1},
                   {10, 30, 0, 1, 2},
                   {10, 30, 0, 1, 3},
                   {10, 30, 0, 1, 4},
                   {10, 30, 0, 1, 5},
                   {10, 30, 0, 1, 11},
                   {1, 8, 0, 1, 7},
                   {0, 8, 0, 2, 12},
                   {1, 8, 0, 0.5f, -1}});
    }
    void SetSpell(int spell, const SpellLine& l) {
        Spells().SetAttack(spell, l.cost, l.damage, l.turnRate, l.speed, l.effect);
    }

    // A shot that flies straight at one unit per millisecond.
    CShot* Launch(const CGfxVector& origin, const CGfxVector& direction, int32_t owner,
                  int32_t spell = 7, CGfxNode* target = nullptr) {
        // The constructor starts a shot two units along its flight, so the origin is set back by
        // two to compensate. This needs a direction of length 1. A target's first distance is
        // measured from the set-back point.
        auto* shot = new CShot(origin - direction * 2.0f, &direction, target, owner, spell);
        // Exactly at the origin, whatever the float steps of the launch made of it.
        Placement(shot->GetOwner())->SetPosition(origin, true);
        return shot;
    }
    static CGfxVector ShotPosition(CShot* shot) { return PositionOf(shot->GetOwner()); }
};

TEST_F(ShotTest, SpellParametersComeFromTheTableWithTheDifficulty) {
    m_player->m_attackFactor = 1.5f;
    SetFactor(CSpellTable::kEnemyShootSpeed, 2.0f);
    const struct {
        int32_t spell;
        bool known;
        // The aim mode is the table's cost column: the player's spells carry 10, and row 8 with
        // cost 0 gets mode 0.
        float damage, speed, aim;
        // An explosion is the trail's effect plus 12, so effect 0 explodes as 12 and effect 11 as
        // 23. Effects -1 and 12 give neither trail nor explosion.
        int32_t trail, explosion;
    } cases[] = {
        {0, true, 20.4f * 1.5f, 1, 10, 0, 12},  // the player's: damage x attack factor
        {6, true, 45, 1, 10, 11, 23},
        {7, true, 8, 2, 1, 7, 19},   // the enemies': speed x shoot speed factor
        {8, true, 8, 4, 0, -1, -1},  // effect 12 is no trail
        {9, true, 8, 1, 1, -1, -1},
        {10, false, 0, 0, 0, -1, -1},  // outside the table: zeros, no effect
        {-1, false, 0, 0, 0, -1, -1},
        {INT32_MIN, false, 0, 0, 0, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spell);
        CShotSpell spell;
        EXPECT_EQ(spell.Set(c.spell), c.known);
        EXPECT_EQ(spell.spell, c.spell);
        EXPECT_FLOAT_EQ(spell.damage, c.damage);
        EXPECT_FLOAT_EQ(spell.speed, c.speed);
        EXPECT_FLOAT_EQ(spell.aimMode, c.aim);
        EXPECT_EQ(spell.trailEffect, c.trail);
        EXPECT_EQ(spell.explosionEffect, c.explosion);
    }
}

// The direction has length 3 and is normalized first, so the two units ahead end at z = 2, not 6.
TEST_F(ShotTest, LaunchBuildsTheNodeWithTrailAndPlacement) {
    const CGfxVector direction(0, 0, 3);
    CShot* shot = new CShot(CGfxVector(100, 0, 0), &direction, nullptr, CShot::kLocalPlayer, 1);
    CGfxNode* node = shot->GetOwner();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(InScene(node));
    EXPECT_TRUE(Scene().GetUpdateList().Contains(node));
    EXPECT_TRUE(shot->IsFlying());
    EXPECT_EQ(shot->GetDirection(), CGfxVector(0, 0, 1));
    EXPECT_EQ(ShotPosition(shot), CGfxVector(100, 0, 2)) << "two units along the flight";
    auto* system =
        dynamic_cast<CGfxParticleSystem*>(node->GetComponent(&CGfxParticleSystem::s_classDesc));
    ASSERT_TRUE(system && system->GetEmitter());
    EXPECT_EQ(system->GetEmitter()->GetEmissionRate(), 45) << "spell 1's trail is preset 1";
}

// The player's spells 0..6 launch with their sound, whether or not the shot then flies; enemy
// spells launch silently.
TEST_F(ShotTest, LaunchSoundsOfThePlayersSpells) {
    const CGfxVector forward(1, 0, 0);
    const CGfxVector zero(0, 0, 0);
    const struct {
        int32_t spell;
        const CGfxVector* direction;
        std::vector<std::string> sounds;
    } cases[] = {
        {0, &forward, {"sp16"}}, {1, &forward, {"sp01"}}, {6, &forward, {"sp06"}},
        {3, &zero, {"sp03"}},    {4, nullptr, {"sp04"}},  {7, &forward, {}},
        {9, &zero, {}},
    };
    PlayedSounds played;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spell);
        new CShot(CGfxVector(100, 0, 0), c.direction, nullptr, CShot::kLocalPlayer, c.spell);
        EXPECT_EQ(played.Take(), c.sounds);
    }
}

TEST_F(ShotTest, ShotWithoutDirectionIsRemovedAtOnce) {
    const CGfxVector zero(0, 0, 0);
    const CGfxVector nan(std::nanf(""), 0, 0);
    // The cast gives the list one element type, as a bare nullptr would keep it from being
    // deduced.
    for (const CGfxVector* direction : {&zero, &nan, static_cast<const CGfxVector*>(nullptr)}) {
        CShot* shot = new CShot(CGfxVector(100, 0, 0), direction, nullptr, CShot::kEnemy, 7);
        EXPECT_FALSE(shot->IsFlying());
        EXPECT_FALSE(InScene(shot->GetOwner()));
        EXPECT_FALSE(Scene().GetUpdateList().Contains(shot->GetOwner()));
    }
    const CGfxVector forward(1, 0, 0);
    CShot* shot = new CShot(CGfxVector(std::numeric_limits<float>::infinity(), 0, 0), &forward,
                            nullptr, CShot::kEnemy, 7);
    EXPECT_FALSE(shot->IsFlying()) << "a position that is no number";
}

// The player stands at the origin. From x = 15 the step ends at -5 and passes x = 0, so the height
// of 10 or 10.01 decides. From x = 30 it ends at 10, exactly on the limit, which still hits; from
// 30.01 it ends short at 10.01.
TEST_F(ShotTest, EnemyShotHitsThePlayerWithinTenUnitsOfItsStep) {
    m_host.delta = 20;  // a step of 20 units
    const struct {
        CGfxVector from;
        bool hit;
    } cases[] = {
        // The nearest point lies inside the step: perpendicular distance.
        {{15, 10, 0}, true},
        {{15, 10.01f, 0}, false},
        // The step ends before the nearest point: distance of its end.
        {{30, 0, 0}, true},
        {{30.01f, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.x + c.from.y);
        CShot* shot = Launch(c.from, {-1, 0, 0}, CShot::kEnemy);
        ASSERT_EQ(ShotPosition(shot), c.from);
        EXPECT_EQ(shot->Update(), !c.hit);
        EXPECT_EQ(m_host.Take(),
                  c.hit ? std::vector<std::string>{"HurtBySpell 8"} : std::vector<std::string>{});
        EXPECT_EQ(InScene(shot->GetOwner()), !c.hit);
    }
}

// The camera looks along +X, so a shot at x = 0 is level with it and no longer ahead. At 50 units
// it is too far from the player to be removed by a hit.
TEST_F(ShotTest, EnemyShotIsRemovedOnceItIsNoLongerAheadOfTheCamera) {
    CShot* shot = Launch({0, 50, 0}, {0, 1, 0}, CShot::kEnemy);
    EXPECT_FALSE(shot->Update());
    CShot* player = Launch({0, 50, 0}, {0, 1, 0}, CShot::kLocalPlayer);
    EXPECT_TRUE(player->Update()) << "the player's shots may fly anywhere";
}

// The distance is tested before the step: from 1499 a step of 20 ends at 1519, yet the shot stays
// for now. Exactly 1500 is already out.
TEST_F(ShotTest, ShotLeavesAtTheViewDistance) {
    CShot* inside = Launch({1499, 0, 0}, {1, 0, 0}, CShot::kLocalPlayer);
    EXPECT_TRUE(inside->Update());
    CShot* at = Launch({1500, 0, 0}, {1, 0, 0}, CShot::kLocalPlayer);
    EXPECT_FALSE(at->Update());
    EXPECT_FALSE(InScene(at->GetOwner()));
}

TEST_F(ShotTest, ExplosionStaysTwoThousandMilliseconds) {
    CShot* shot = Launch({200, 0, 0}, {1, 0, 0}, CShot::kLocalPlayer, 1);
    shot->Explode();
    EXPECT_FALSE(shot->IsFlying());
    CGfxNode* explosion = shot->GetExplosionNode();
    ASSERT_NE(explosion, nullptr);
    EXPECT_TRUE(InScene(explosion));
    // The explosion is not updated itself; the shot stays on and counts its time, then removes
    // both.
    EXPECT_FALSE(Scene().GetUpdateList().Contains(explosion));
    // Drawn towards the camera: 200 x 0.125 is 25, plus 6.
    EXPECT_EQ(PositionOf(explosion), CGfxVector(169, 0, 0));
    auto* trail = dynamic_cast<CGfxParticleSystem*>(
        shot->GetOwner()->GetComponent(&CGfxParticleSystem::s_classDesc));
    EXPECT_EQ(trail->GetEmitter()->GetEmissionRate(), 0);
    auto* burst = dynamic_cast<CGfxParticleSystem*>(
        explosion->GetComponent(&CGfxParticleSystem::s_classDesc));
    ASSERT_TRUE(burst && burst->GetEmitter());
    EXPECT_EQ(burst->GetEmitter()->GetMaxAge(), 90u) << "explosion of spell 1 is preset 13";

    m_host.now += 2000;
    EXPECT_TRUE(shot->Update());
    m_host.now += 1;
    EXPECT_FALSE(shot->Update());
    EXPECT_FALSE(InScene(explosion));
    EXPECT_FALSE(InScene(shot->GetOwner()));
}

// The rule for near explosions would give 1000 x 0.125 + 6 = 131 units, so the 51 shows the cap.
TEST_F(ShotTest, ExplosionFarAwayMovesAtMostFiftyOneUnits) {
    CShot* shot = Launch({1000, 0, 0}, {1, 0, 0}, CShot::kRemotePlayer, 1);
    shot->Explode();
    EXPECT_EQ(PositionOf(shot->GetExplosionNode()), CGfxVector(949, 0, 0));
}

// Who is hit by whom: enemies and powerups take only the local player's shots.
TEST_F(ShotTest, HitsDispatchByOwnerKind) {
    const struct {
        int32_t owner;
        const char* struck;
        bool explodes;
        int32_t hitPoints;
        bool collected;
        int goodShots;
    } cases[] = {
        {CShot::kLocalPlayer, "enemy", true, 70, false, 1},
        {CShot::kLocalPlayer, "powerup", true, 100, true, 1},
        {CShot::kLocalPlayer, "wall", true, 100, false, 0},
        {CShot::kEnemy, "enemy", false, 100, false, 0},
        {CShot::kEnemy, "powerup", false, 100, false, 0},
        {CShot::kEnemy, "wall", true, 100, false, 0},
        {CShot::kRemotePlayer, "enemy", false, 100, false, 0},
        {CShot::kRemotePlayer, "powerup", false, 100, false, 0},
        {CShot::kRemotePlayer, "wall", true, 100, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.owner) + " " + c.struck);
        Statistics().Reset();
        CGfxNode* node = AddNode({300, 0, 0}, "bug01");
        CEnemy* enemy = nullptr;
        if (std::string(c.struck) == "enemy") {
            enemy = new CEnemy;
            enemy->ReadParameters(*Line("100 10 0 0 0 0 none 0"));
            node->AddComponent(enemy);
        } else if (std::string(c.struck) == "powerup") {
            node->AddComponent(new CPowerup);
        }
        CShot* shot = Launch({200, 0, 0}, {1, 0, 0}, c.owner, 1);
        shot->Hit(node, CGfxVector(290, 0, 0));
        EXPECT_EQ(!shot->IsFlying(), c.explodes);
        if (enemy) {
            EXPECT_EQ(enemy->GetHitPoints(), c.hitPoints);
        }
        EXPECT_EQ(Statistics().GetCollected(), c.collected ? 1 : 0);
        EXPECT_EQ(Statistics().GetGoodShots(), c.goodShots);
        m_host.Take();
    }
}

TEST_F(ShotTest, LastHitPointsKillTheEnemyAndDamageRoundsToNearest) {
    SetSpell(0, {10, 9.5f, 0, 1, 0});  // 9.5 + 0.5 makes 10
    CGfxNode* node = AddNode({300, 0, 0}, "bug01");
    auto* enemy = new CEnemy;
    enemy->ReadParameters(*Line("10 25 0 0 0 0 none 0"));
    node->AddComponent(enemy);
    CShot* shot = Launch({200, 0, 0}, {1, 0, 0}, CShot::kLocalPlayer, 0);
    shot->Hit(node, CGfxVector(290, 0, 0));
    EXPECT_EQ(enemy->GetHitPoints(), 0);
    EXPECT_TRUE(enemy->IsDying());
    EXPECT_EQ(Statistics().GetKills(), 1);

    // The enemy's node can still be struck, but a second hit must count neither as a kill nor as a
    // good shot.
    CShot* again = Launch({200, 0, 0}, {1, 0, 0}, CShot::kLocalPlayer, 0);
    again->Hit(node, CGfxVector(290, 0, 0));
    EXPECT_EQ(enemy->GetHitPoints(), 0) << "a dying enemy takes no more hits";
    EXPECT_EQ(Statistics().GetKills(), 1);
    EXPECT_EQ(Statistics().GetGoodShots(), 1);
}

TEST_F(ShotTest, HomingShotHitsItsTargetWhenTheDistanceStartsToGrow) {
    SetSpell(1, {10, 30, 0.001f, 1, 1});
    CGfxNode* target = AddNode({300, 0, 0}, "bug01");
    CShot* shot = Launch({200, 0, 0}, {1, 0, 0}, CShot::kLocalPlayer, 1, target);
    // From 198 to 300, because Launch sets the origin back by two.
    EXPECT_FLOAT_EQ(shot->GetDistance(), 102.0f) << "measured from the given origin";
    m_host.delta = 60;
    // From 200 the shot passes 260, 320 and 380: 100, 40 and 20 units from the target, then 80.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(shot->Update());
        EXPECT_TRUE(shot->IsFlying()) << frame;
    }
    // Each Update measures before it moves. The third one measured 20 at x = 320 and then moved to
    // 380; the fourth measures 80, sees the distance grow and explodes the shot.
    EXPECT_FLOAT_EQ(shot->GetDistance(), 20.0f);
    EXPECT_TRUE(shot->Update());
    EXPECT_FALSE(shot->IsFlying());
    EXPECT_EQ(Statistics().GetGoodShots(), 0) << "the target has no enemy";
}

TEST_F(ShotTest, ShotWhoseTargetIsGoneFliesStraightOn) {
    // The target stands off the line of flight and the turn rate is high, so a shot that still
    // homed would bend.
    SetSpell(1, {10, 30, 5.0f, 1, 1});
    CGfxNode* target = AddNode({300, 50, 0}, "bug01");
    CShot* shot = Launch({200, 0, 0}, {1, 0, 0}, CShot::kLocalPlayer, 1, target);
    target->Delete();
    Scene().FlushDeletions();
    // After the deletions are flushed the shot must hold no target, not a pointer to a node that
    // is gone.
    EXPECT_EQ(shot->GetTarget(), nullptr);
    EXPECT_TRUE(shot->Update());
    EXPECT_EQ(shot->GetDirection(), CGfxVector(1, 0, 0));
    EXPECT_EQ(ShotPosition(shot), CGfxVector(220, 0, 0));
}

TEST_F(ShotTest, EnemyShotLeadingAFarPathCarriesTheLeadBonus) {
    SetSpell(7, {0, 8, 2, 1, 7});  // aim mode 0: lead the path
    // A path along +Z from the origin; the player is at its start.
    CGfxCameraPath& path = *m_player->GetPathHolder().GetPath();
    // AddKey takes its position from the camera, so the camera is moved to each key and must go
    // back to the start afterwards, where the player stands.
    for (float z : {0.0f, 100.0f, 200.0f}) {
        Camera().SetPosition(CGfxVector(0, 0, z));
        path.AddKey(&Camera());
    }
    ASSERT_TRUE(path.Build());
    Camera().SetPosition(CGfxVector(0, 0, 0));
    m_player->m_pathPosition = 0;
    CShot* far = Launch({300, 0, 10}, {1, 0, 0}, CShot::kEnemy, 7);
    EXPECT_TRUE(far->Update());
    // The table's turn rate of 2 gets 1000 on top because the shot is 300 units out. At 50 units,
    // below, it stays 2.
    EXPECT_FLOAT_EQ(far->GetTurnRate(), 1002.0f);
    CShot* near = Launch({50, 0, 10}, {1, 0, 0}, CShot::kEnemy, 7);
    EXPECT_TRUE(near->Update());
    EXPECT_FLOAT_EQ(near->GetTurnRate(), 2.0f);
}

// Aim mode 0 needs a path to lead. Without one neither the bonus nor a turn is applied, although
// the shot starts 300 units out with a turn rate of 2.
TEST_F(ShotTest, EnemyShotWithoutABuiltPathFliesStraight) {
    SetSpell(7, {0, 8, 2, 1, 7});
    CShot* shot = Launch({300, 0, 50}, {1, 0, 0}, CShot::kEnemy, 7);
    EXPECT_TRUE(shot->Update());
    EXPECT_FLOAT_EQ(shot->GetTurnRate(), 2.0f);
    EXPECT_EQ(shot->GetDirection(), CGfxVector(1, 0, 0));
}

}  // namespace
