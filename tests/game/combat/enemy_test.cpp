/*
 * Drives CEnemy through its life: reading a script line, waking when first drawn, moving,
 * attacking, and leaving by contact, kill, death or level start. The usual order is AddEnemy, then
 * Render, which activates the enemy and sets its heading, then Update, which runs one frame and
 * returns false once the enemy is asleep or gone. The tests set the time through m_host.now and
 * m_host.delta, and read the effects from the calls the host recorded, the statistics and the
 * shots in the scene's update list. The last test checks the table of sounds by script name.
 */
#include "game/combat/enemy.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "game/combat/enemy_sounds.h"
#include "game/combat/shot.h"
#include "gfx/resources/animation_data.h"
#include "gfx/scene/animation.h"
#include "tests/game/combat/combat_fixture.h"
#include "tests/support/fake_clock.h"

namespace {

class EnemyTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        // Spells 0..6 the player's, 7..8 the enemies'.
        SetSpells(std::vector<SpellLine>(9, {1, 5, 0, 1, 0}));
    }

    // An enemy on a node at the position, its script line read.
    CEnemy* AddEnemy(const CGfxVector& position, const std::string& line,
                     const char* scriptName = "bug01") {
        CGfxNode* node = AddNode(position, scriptName);
        auto* enemy = new CEnemy;
        // The line is read before the enemy joins its node, so reading the parameters cannot
        // depend on the owner or its other components.
        enemy->ReadParameters(*Line(line));
        node->AddComponent(enemy);
        return enemy;
    }

    CGfxNode* NodeOf(CEnemy* enemy) { return enemy->GetOwner(); }

    // Counts the nodes in the scene's update list that carry a CShot. Slots may be null, hence the
    // check before GetComponent.
    size_t ShotCount() {
        size_t shots = 0;
        for (size_t i = 0; i < Scene().GetUpdateList().Size(); ++i) {
            CGfxNode* node = Scene().GetUpdateList().At(i);
            shots += node && node->GetComponent(&CShot::s_classDesc) ? 1 : 0;
        }
        return shots;
    }
};

TEST_F(EnemyTest, ScriptLineAndDifficultyGiveTheParameters) {
    // The words are hit points, points, a third word that none of these checks reads, spell,
    // range, interval in seconds, path mode and speed. Fractions are cut towards zero, so 10.9
    // gives 10 and -3.7 gives -3. The spell is counted from 7, the first enemy spell: 2.9 becomes
    // 2 and then 9. The interval turns into milliseconds, so 1.5 is 1500. An unknown mode such as
    // jump falls back to kNone.
    const struct {
        const char* line;
        float speedFactor, shootTimeFactor;
        int32_t hp, points, spell, interval, mode;
        float range, speed;
    } cases[] = {
        {"100 50 0 0 300 1.5 fly 80", 1.0f, 1.0f, 100, 50, 7, 1500, CEnemy::kFly, 300, 80},
        // 1500 x 0.7 is 1050 in float arithmetic (1049 in double).
        {"100 50 0 0 300 1.5 fly 80", 1.2f, 0.7f, 100, 50, 7, 1050, CEnemy::kFly, 300, 96},
        {"10.9 -3.7 9 2.9 100 0.25 follow 10", 1.0f, 1.0f, 10, -3, 9, 250, CEnemy::kFollow, 100,
         10},
        {"1 1 0 1 0 0 line 5", 1.0f, 1.0f, 1, 1, 8, 0, CEnemy::kLine, 0, 5},
        {"1 1 0 1 0 0 turn 5", 1.0f, 1.0f, 1, 1, 8, 0, CEnemy::kTurn, 0, 5},
        {"1 1 0 -1 0 0 none 5", 1.0f, 1.0f, 1, 1, 6, 0, CEnemy::kNone, 0, 5},
        {"1 1 0 0 0 0 jump 5", 1.0f, 1.0f, 1, 1, 7, 0, CEnemy::kNone, 0, 5},
        // Script values beyond the integers are clamped, not undefined.
        {"1e12 -1e12 0 3e9 0 3e6 fly 1", 1.0f, 1.0f, INT_MAX, INT_MIN, INT_MAX, INT_MAX,
         CEnemy::kFly, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The factors must be set before the line is read, because that is when they are applied:
        // speed 80 x 1.2 is 96.
        SetFactor(CSpellTable::kEnemySpeed, c.speedFactor);
        SetFactor(CSpellTable::kEnemyShootTime, c.shootTimeFactor);
        CEnemy enemy;
        enemy.ReadParameters(*Line(c.line));
        EXPECT_EQ(enemy.GetHitPoints(), c.hp);
        EXPECT_EQ(enemy.GetMaxHitPoints(), c.hp);
        EXPECT_EQ(enemy.GetPoints(), c.points);
        EXPECT_EQ(enemy.GetSpell(), c.spell);
        EXPECT_EQ(enemy.GetAttackInterval(), c.interval);
        EXPECT_EQ(enemy.GetPathMode(), c.mode);
        EXPECT_FLOAT_EQ(enemy.GetAttackRange(), c.range);
        EXPECT_FLOAT_EQ(enemy.GetSpeed(), c.speed);
        // These three do not come from the line, so they are the same in all cases. The radius of
        // 20 holds only until the first draw measures the node's box.
        EXPECT_EQ(enemy.GetContactDamage(), 15);
        EXPECT_FLOAT_EQ(enemy.GetSteering(), 300.0f);
        EXPECT_FLOAT_EQ(enemy.GetRadius(), 20.0f);
    }
}

// A scene loaded outside play (the editor's) has no combat host, and a host of another kind is
// none: the enemy keeps its script values, counts into nothing, sleeps when drawn and scores
// nothing when killed.
TEST_F(EnemyTest, WithoutACombatHostTheEnemyReadsItsScriptAndStaysInert) {
    // Factors far from 1 make a wrong use visible: applied, they would give an interval of 1000
    // and a speed of 100 instead of 2000 and 50.
    SetFactor(CSpellTable::kEnemySpeed, 2.0f);
    SetFactor(CSpellTable::kEnemyShootTime, 0.5f);
    CGfxSceneHost otherKind;
    for (CGfxSceneHost* host : {static_cast<CGfxSceneHost*>(nullptr), &otherKind}) {
        SCOPED_TRACE(host ? "another kind" : "none");
        Scene().SetHost(host);
        CEnemy* enemy = AddEnemy({200, 0, 0}, "5 5 0 0 10 2 fly 50");
        EXPECT_EQ(enemy->GetAttackInterval(), 2000);
        EXPECT_FLOAT_EQ(enemy->GetSpeed(), 50.0f);
        enemy->Render();
        EXPECT_FALSE(enemy->IsActive());
        enemy->Kill();
        EXPECT_EQ(m_player->m_score, 0);
        EXPECT_TRUE(m_host.Take().empty());
        EXPECT_EQ(Statistics().GetEnemies(), 0);
        EXPECT_EQ(Statistics().GetKills(), 0);
    }
}

TEST_F(EnemyTest, CountedOnceFromConstructionUntilTheLevelStartRemovesIt) {
    CEnemy* filed = AddEnemy({200, 0, 0}, "1 1 0 0 0 0 none 0");
    EXPECT_FALSE(filed->IsGameObject()) << "the scene's octree files the node";
    // Without an octree the next node is not filed, which is what makes IsGameObject answer true
    // for its enemy.
    Scene().SetOctree(nullptr);
    CEnemy* loose = AddEnemy({200, 0, 0}, "1 1 0 0 0 0 none 0");
    EXPECT_EQ(Statistics().GetEnemies(), 2);
    EXPECT_TRUE(loose->IsGameObject());
    // The second call gives the same answer but must not lower the count again: two enemies less
    // one is 1, not 0.
    EXPECT_TRUE(loose->IsGameObject());
    EXPECT_EQ(Statistics().GetEnemies(), 1);
}

// The enemy reads its node's transformation when the node is drawn, so the order of the node
// block's words does not matter; a node that never gets one leaves the enemy asleep until the
// level start removes it.
TEST_F(EnemyTest, TheTransformationIsReadWhenDrawnInAnyBlockOrder) {
    const std::string enemy = "enemy 1 1 0 0 0 0 fly 0 ";
    const std::string placement = "transformation { } ";
    const struct {
        const char* name;
        std::string words;
        bool wakes;
    } cases[] = {
        {"enemy first", enemy + placement, true},
        {"transformation first", placement + enemy, true},
        {"no transformation", enemy, false},
    };
    Scene().SetOctree(nullptr);
    int scripts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh script name per case keeps the cache from returning the previous case's block.
        const std::string name = "foe" + std::to_string(scripts++);
        CacheScript(name, "node { name \"foe\" " + c.words + "}\n");
        CGfxScript script;
        script.ProcessScript(name.c_str());
        ASSERT_NE(script.GetNode(), nullptr);
        if (CGfxTransformation* at = Placement(script.GetNode())) {
            at->SetPosition(CGfxVector(200, 0, 0), true);
        }
        auto* foe = dynamic_cast<CEnemy*>(script.GetNode()->GetComponent(&CEnemy::s_classDesc));
        ASSERT_NE(foe, nullptr);
        EXPECT_EQ(Statistics().GetEnemies(), 1);
        foe->Render();
        EXPECT_EQ(foe->IsActive(), c.wakes);
        EXPECT_EQ(foe->Update(), c.wakes);
        // The answer also takes the enemy out of the count, which is why the next case can expect
        // exactly 1 again.
        EXPECT_TRUE(foe->IsGameObject()) << "no octree files the node";
        EXPECT_EQ(Statistics().GetEnemies(), 0);
    }
}

// The camera is at the origin and looks along x. From x = 200, follow heads back to the camera,
// (-1, 0, 0), while line aims at x = 500, which lies further out, so its heading is (1, 0, 0).
TEST_F(EnemyTest, FirstDrawActivatesAndHeadsForTheCamera) {
    CEnemy* enemy = AddEnemy({200, 0, 0}, "1 1 0 0 0 0 follow 0");
    enemy->Render();
    EXPECT_TRUE(enemy->IsActive());
    EXPECT_TRUE(Scene().GetUpdateList().Contains(NodeOf(enemy)));
    EXPECT_EQ(enemy->GetHeading(), CGfxVector(-1, 0, 0));
    EXPECT_FLOAT_EQ(enemy->GetRadius(), 0.0f) << "a node without geometry has an empty box";

    CEnemy* liner = AddEnemy({200, 0, 0}, "1 1 0 0 0 0 line 0");
    liner->Render();
    EXPECT_EQ(liner->GetHeading(), CGfxVector(1, 0, 0)) << "towards 500 ahead of the camera";
}

// Removed without a kill, it leaves the level's count of enemies.
TEST_F(EnemyTest, EnemyOnTheCameraWithAPathHasNoHeadingAndIsRemoved) {
    // At the camera's own position the direction has length zero and cannot be normalised, so the
    // first draw removes the enemy instead of waking it.
    CEnemy* enemy = AddEnemy({0, 0, 0}, "1 1 0 0 0 0 follow 10");
    EXPECT_EQ(Statistics().GetEnemies(), 1);
    enemy->Render();
    EXPECT_FALSE(enemy->IsActive());
    EXPECT_FALSE(InScene(NodeOf(enemy)));
    EXPECT_EQ(Statistics().GetEnemies(), 0);
    EXPECT_EQ(Statistics().GetKills(), 0);
}

// Ahead means strictly further along the camera's forward axis: x = 0 puts the enemy to sleep and
// x = 0.01 keeps it awake. The z of 50 keeps both out of contact distance.
TEST_F(EnemyTest, DeactivatesWhenNotAheadOfTheCamera) {
    CEnemy* level = AddEnemy({0, 0, 50}, "1 1 0 0 0 0 none 0");
    level->Render();
    EXPECT_FALSE(level->Update()) << "P.F == C.F is not ahead";
    EXPECT_FALSE(level->IsActive());
    EXPECT_TRUE(InScene(NodeOf(level))) << "it keeps its place";

    CEnemy* ahead = AddEnemy({0.01f, 0, 50}, "1 1 0 0 0 0 none 0");
    ahead->Render();
    EXPECT_TRUE(ahead->Update());
}

// The limit is strict: at 25 nothing happens, at 24.99 the player takes the contact damage of 15
// and the enemy leaves. It does not count as a kill.
TEST_F(EnemyTest, ContactBelowTwentyFiveUnitsHurtsAndRemoves) {
    CEnemy* edge = AddEnemy({25, 0, 0}, "1 1 0 0 0 0 none 0");
    edge->Render();
    EXPECT_TRUE(edge->Update());
    EXPECT_TRUE(m_host.Take().empty());

    CEnemy* inside = AddEnemy({24.99f, 0, 0}, "1 1 0 0 0 0 none 0");
    inside->Render();
    EXPECT_FALSE(inside->Update());
    EXPECT_EQ(m_host.Take(), std::vector<std::string>{"HurtByHit 15"});
    EXPECT_FALSE(InScene(NodeOf(inside)));
    EXPECT_EQ(Statistics().GetKills(), 0);
}

TEST_F(EnemyTest, AttackIsStrictAtTheRangeAndTheInterval) {
    m_host.now = 1000;
    // The interval of 500 ms has long passed at 1000, so only the distance of 100, which is not
    // below the range of 100, holds this shot back.
    CEnemy* atRange = AddEnemy({100, 0, 0}, "1 1 0 0 100 0.5 none 0");
    atRange->Render();
    atRange->Update();
    EXPECT_EQ(ShotCount(), 0u) << "exactly at the range";

    CEnemy* enemy = AddEnemy({99, 0, 0}, "1 1 0 0 100 1 none 0");
    enemy->Render();
    enemy->Update();
    EXPECT_EQ(ShotCount(), 0u) << "1000 ms since 0 is not more than the interval";
    m_host.now = 1001;
    enemy->Update();
    EXPECT_EQ(ShotCount(), 1u) << "without animation the shot leaves in the attack's frame";
    EXPECT_FALSE(enemy->IsAttacking());
    EXPECT_EQ(enemy->GetLastAttack(), 1001);
    // The interval now runs from the attack at 1001: 2001 is exactly 1000 ms later and too early,
    // 2002 is the first millisecond that allows the next shot.
    m_host.now = 2001;
    enemy->Update();
    EXPECT_EQ(ShotCount(), 1u);
    m_host.now = 2002;
    enemy->Update();
    EXPECT_EQ(ShotCount(), 2u);
}

// The shot waits for the middle of the attack animation, key 4 / 2 = 2. The animation runs on the
// fake clock and the attack time on m_host.now, so the two advance separately. After 150 ms the
// pose is at keyframe 1 and no shot exists; after 250 ms it is at keyframe 2 and the shot leaves.
// The last attack stays at 20000, the host's time throughout.
TEST_F(EnemyTest, AttackAnimationHoldsTheShotUntilItsMiddleKey) {
    FakeClock clock(50000);
    // Action 1 of four keys of 100 ms on keyframes 0..3: the shot leaves at keyframe 2.
    auto* data = new CGfxAnimationData;
    data->AddActionKey(0, 0, 0, 100);
    for (uint32_t key = 0; key < 4; ++key) {
        data->AddActionKey(1, key, (key + 1) % 4, 100);
    }
    CEnemy* enemy = AddEnemy({99, 0, 0}, "1 1 0 0 100 0 none 0");
    auto* animation = new CGfxAnimation;
    animation->SetAnimationData(data);
    NodeOf(enemy)->AddComponent(animation);
    animation->Render();  // the first pose starts action 0
    enemy->Render();
    m_host.now = 20000;
    enemy->Update();
    EXPECT_TRUE(enemy->IsAttacking());
    EXPECT_EQ(animation->GetAction(), 1);
    for (uint32_t ms : {150u, 100u}) {
        clock.Advance(ms);
        animation->Render();
        enemy->Update();
        EXPECT_EQ(ShotCount(), animation->GetFrameA() >= 2 ? 1u : 0u) << animation->GetFrameA();
    }
    EXPECT_EQ(animation->GetFrameA(), 2);
    EXPECT_FALSE(enemy->IsAttacking());
    EXPECT_EQ(enemy->GetLastAttack(), 20000);
}

// Sound and shot are independent. Spell 40 becomes 47, beyond the nine spell lines, so no shot
// appears but the attack is still heard; the rat has no attack sound yet still shoots.
TEST_F(EnemyTest, ReleaseSoundsItsAttackAlsoWithASpellOutsideTheTable) {
    const struct {
        const char* line;
        const char* scriptName;
        size_t shots;
        std::vector<std::string> sounds;
    } cases[] = {
        {"1 1 0 0 100 0 none 0", "bug01", 1, {"sp12"}},
        {"1 1 0 40 100 0 none 0", "bug01", 0, {"sp12"}},
        {"1 1 0 0 100 0 none 0", "rat", 1, {}},
    };
    PlayedSounds played;
    m_host.now = 5000;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scriptName) + " " + c.line);
        // Shots of earlier cases may still be in the update list, so only the difference is
        // compared.
        const size_t before = ShotCount();
        CEnemy* enemy = AddEnemy({99, 0, 0}, c.line, c.scriptName);
        enemy->Render();
        enemy->Update();
        EXPECT_FALSE(enemy->IsAttacking());
        EXPECT_EQ(ShotCount() - before, c.shots);
        EXPECT_EQ(played.Take(), c.sounds);
    }
}

TEST_F(EnemyTest, DyingEnemyGoesAfterOneHundredMilliseconds) {
    // The range of 500 covers the distance of 200 and the interval is 0, so only the dying state
    // can explain why no shot appears. Death also ends the fly path.
    CEnemy* enemy = AddEnemy({200, 0, 0}, "1 1 0 0 500 0 fly 0");
    enemy->Render();
    enemy->Die();
    EXPECT_TRUE(enemy->IsDying());
    EXPECT_EQ(enemy->GetPathMode(), CEnemy::kNone);
    m_host.now += 99;
    EXPECT_TRUE(enemy->Update());
    EXPECT_EQ(ShotCount(), 0u) << "a dying enemy does not attack";
    m_host.now += 1;
    EXPECT_FALSE(enemy->Update());
    EXPECT_FALSE(InScene(NodeOf(enemy)));
}

// Kill scores, counts and sends the removal to the peer. Die does none of this, so a removal that
// came from the peer is neither scored twice nor sent back.
TEST_F(EnemyTest, KillScoresCountsAndTellsThePeer) {
    Connect(false);
    CEnemy* enemy = AddEnemy({200, 0, 0}, "1 40 0 0 0 0 none 0");
    enemy->Kill();
    EXPECT_EQ(m_host.Take(), std::vector<std::string>{"SendRemoveEnemy"});
    EXPECT_EQ(m_player->m_score, 40);
    EXPECT_EQ(Statistics().GetKills(), 1);

    // The peer's removal only dies.
    CEnemy* removed = AddEnemy({200, 0, 0}, "1 40 0 0 0 0 none 0");
    removed->Die();
    EXPECT_TRUE(m_host.Take().empty());
    EXPECT_EQ(m_player->m_score, 40);
    EXPECT_EQ(Statistics().GetKills(), 1);
}

// With a delta of 20 ms and a speed of 100 a moving enemy covers 2 units, so line goes from x =
// 200 to 202. The kept position is checked apart from the shown one, because bobbing may separate
// them.
TEST_F(EnemyTest, OneFrameOfEachPathMode) {
    m_host.delta = 20;
    const struct {
        const char* line;
        CGfxVector kept;
    } cases[] = {
        {"1 1 0 0 0 0 none 100", {200, 0, 0}},
        {"1 1 0 0 0 0 line 100", {202, 0, 0}},
        {"1 1 0 0 0 0 fly 100", {200, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CEnemy* enemy = AddEnemy({200, 0, 0}, c.line);
        enemy->Render();
        EXPECT_TRUE(enemy->Update());
        EXPECT_EQ(Placement(NodeOf(enemy))->GetKeptPosition(), c.kept);
        EXPECT_EQ(PositionOf(NodeOf(enemy)), c.kept) << "no radius, no bob";
    }

    CEnemy* follower = AddEnemy({200, 0, 0}, "1 1 0 0 0 0 follow 100");
    follower->Render();
    follower->Update();
    // Towards 4 units above the camera, turned by 20 x 300 x 0.02 at once.
    CGfxVector towards(-200, 4, 0);
    towards.Normalize();
    // The turn of 120 outweighs the old heading of length 1, so after one frame the enemy points
    // almost straight at its target. The y part becomes about 0.0198, which raises the enemy by
    // about 0.04.
    CGfxVector heading = CGfxVector(-1, 0, 0) + towards * 120.0f;
    heading.Normalize();
    EXPECT_NEAR(follower->GetHeading().y, heading.y, 1e-6f);
    const CGfxVector kept = Placement(NodeOf(follower))->GetKeptPosition();
    EXPECT_NEAR(kept.x, 200.0f + heading.x * 2.0f, 1e-4f);
    EXPECT_NEAR(kept.y, heading.y * 2.0f, 1e-5f);

    CEnemy* turner = AddEnemy({200, 0, 100}, "1 1 0 0 0 0 turn 100");
    turner->Render();
    turner->Update();
    float yaw = 0, pitch = 0, roll = 0;
    Placement(NodeOf(turner))->GetRotation(yaw, pitch, roll);
    // Turn only rotates: the yaw is atan2 of the x and z offsets from the camera, about 1.107
    // radians, and the speed of 100 moves nothing.
    EXPECT_FLOAT_EQ(yaw, std::atan2(200.0f, 100.0f));
    EXPECT_EQ(PositionOf(NodeOf(turner)), CGfxVector(200, 0, 100));

    m_host.countingDown = true;
    CEnemy* waiting = AddEnemy({200, 0, 0}, "1 1 0 0 0 0 line 100");
    waiting->Render();
    waiting->Update();
    EXPECT_EQ(PositionOf(NodeOf(waiting)), CGfxVector(200, 0, 0)) << "still during the countdown";
}

TEST(EnemySoundsTest, ScriptNamesPickTheirSoundsExactly) {
    const struct {
        const char* name;
        const char* attack;
        const char* death;
        const char* hit;
    } cases[] = {
        {"bat", "sp11", "ki08", "en08"},
        {"rat", nullptr, "ki09", "en09"},
        {"bugw04", "sp12", "ki01", "en01"},
        {"dragon03", "sp15", "ki03", "en03"},
        {"eviltree", "enemyattack_07", "ki02", "en02"},
        {"giant01", "sp13", "ki05", "en05"},
        {"goblin02", "sp11", "ki13", "en13"},
        {"palustris", "enemyattack_07", "ki14", "en14"},
        {"raven", "sp13", "ki10", "en10"},
        {"raven01", "sp13", "ki10", "en10"},
        {"spider03", "sp14", "ki11", "en11"},
        {"spiderqueen", "sp14", "ki12", "en12"},
        {"wizard01", "sp15", "ki06", "en06"},
        {"wizard02", "sp15", "ki07", "en07"},
    };
    // Two nulls are equal and a null differs from a string. The pointers are tested first because
    // std::string must not be built from null, and the rat's attack is null.
    auto same = [](const char* a, const char* b) {
        return (!a && !b) || (a && b && std::string(a) == b);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CEnemySounds* sounds = FindEnemySounds(c.name);
        ASSERT_NE(sounds, nullptr);
        EXPECT_TRUE(same(sounds->attack, c.attack));
        EXPECT_TRUE(same(sounds->death, c.death));
        EXPECT_TRUE(same(sounds->hit, c.hit));
    }
    // Lookup needs the exact name: another case, an unlisted number or a missing number finds
    // nothing, with no fallback to a similar entry.
    for (const char* unknown : {"Bat", "bug05", "raven02", "", "wizard"}) {
        EXPECT_EQ(FindEnemySounds(unknown), nullptr) << unknown;
    }
}

}  // namespace
