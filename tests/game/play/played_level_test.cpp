// A level played with the play class as the combat host, on the recording device: the level's
// enemy wakes when it is drawn, attacks and hurts the player, and the player's shot kills it; an
// animated enemy strikes with its attack action before its shot leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "data/generators/campath_samples.h"
#include "data/generators/creature_meshes.h"
#include "data/generators/object_meshes.h"
#include "data/generators/oct_writer.h"
#include "foundation/script_cache.h"
#include "game/combat/combat_host.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/play/play_stage.h"
#include "gfx/scene/animation.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/class_desc.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "tests/foundation/ldr_test_fixture.h"
#include "tests/game/core/game_test_context.h"
#include "tests/gfx/recording_fixture.h"
#include "tests/support/fake_clock.h"

namespace {

class PlayedStage : public CPlayStage {
public:
    PlayedStage() : CPlayStage(TestGameContext(), false) {}

protected:
    void PlaySound(const char* /*name*/) override {}
};

// Spell 1 of the player costs 10 mana and does 100 damage, homing at 2 units per millisecond;
// the enemies' spell 0 aims at the player with 20 damage at 0.5 units per millisecond. Every
// difficulty factor is 1.
constexpr const char* kConfig =
    "diff_enemy_shoot_speed 1 1 1\n"
    "diff_attack 1 1 1\n"
    "diff_defend_by_spell 1 1 1\n"
    "diff_defend_by_hit 1 1 1\n"
    "diff_pathspeed 1 1 1\n"
    "diff_enemy_speed 1 1 1\n"
    "diff_enemy_shoot_time 1 1 1\n"
    "spell_number 8\n"
    "spell_attack 1 10 100 1 2 -1\n"
    "spell_enemy 0 1 20 0 0.5 -1\n";

// The level: an octree 2000 units a side around the origin and an enemy 200 units ahead of the
// camera with 60 hit points, 50 points, the enemy spell 0, a range of 300 and an attack a second.
constexpr const char* kLevel =
    "attachoctree \"arena\"\n"
    "viewdist 3000\n"
    "object\n{\n\tscript \"bug01\"\n\ttranslation 200 0 0\n"
    "\tenemy 60 50 0 0 300 1 none 0\n}\n";

// The same octree with a "spell" powerup of the thunderbolt (spell 3) straight ahead.
constexpr const char* kShop =
    "attachoctree \"arena\"\n"
    "viewdist 3000\n"
    "object\n{\n\tscript \"bug01\"\n\ttranslation 150 0 0\n"
    "\tpowerup 0 0 0 0 none thunder spell\n}\n";

// A world's last level: a ride along +X from -200 to the origin, and the enemy of the arena at
// the given x; the restart brings the enemy back, as a level started again does.
std::string FinalObjects(int enemyX) {
    return "object\n{\n\tscript \"bug01\"\n\ttranslation " + std::to_string(enemyX) +
           " 0 0\n\tenemy 60 50 0 0 300 1 none 0\n}\n";
}
// The arena's enemy as the campaign's green beetle, on its own copy of the mesh with the
// beetles' keyframe set.
constexpr const char* kBeetles =
    "attachoctree \"arena\"\n"
    "viewdist 3000\n"
    "object\n{\n\tscript \"bug02\"\n\ttranslation 200 0 0\n"
    "\tenemy 60 50 0 0 300 1 none 0\n}\n";

void WriteBeetle(LdrTree& tree) {
    tree.Write("beetles.scriptt", kBeetles);
    tree.Write("bug02.scriptt",
               "node { name \"bug02\" geometry { staticfile \"m_bug_green\" } surface { } "
               "animation { file \"a_bug\" } transformation { } }\n");
    for (const NamedObjectMesh& mesh : CreatureMeshes()) {
        if (mesh.name == "m_bug_green") {
            tree.Write(mesh.name + ".object", EncodeObjectFile(mesh.mesh));
        }
    }
    for (const CreatureAnimation& set : CreatureAnimations()) {
        if (set.name != "a_bug") {
            continue;
        }
        tree.Write(set.name + ".scriptt", set.script);
        for (const NamedObjectMesh& frame : set.frames) {
            tree.Write(frame.name + ".object", EncodeObjectFile(frame.mesh));
        }
    }
}

std::string FinalLevel(int enemyX) {
    return "attachoctree \"arena\"\nviewdist 3000\npathname \"line\"\npathspeed 1\n" +
           FinalObjects(enemyX);
}

class PlayedLevelTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        CLdrOctLevel arena;
        arena.surfaces = {"a"};
        arena.origin.Set(-1000, -1000, -1000);
        arena.edge = 2000;
        m_tree.Write("arena.oct", WriteOctLevel(arena));
        m_tree.Write("arena.scriptt", kLevel);
        m_tree.Write("shop.scriptt", kShop);
        m_tree.Write("ahead.scriptt", FinalLevel(200));
        m_tree.Write("aheadRestart.scriptt", FinalObjects(200));
        m_tree.Write("behind.scriptt", FinalLevel(-100));
        CampathContents line;
        line.points = {CampathKey({-200, 0, 0}, {1, 0, 0}), CampathKey({-100, 0, 0}, {1, 0, 0}),
                       CampathKey({0, 0, 0}, {1, 0, 0})};
        m_tree.Write("line.campath", CampathBytes(line));
        m_tree.Write("bug01.scriptt",
                     "node { name \"bug01\" geometry { file \"crate\" } surface { } "
                     "transformation { } }\n");
        m_tree.Write("crate.object", EncodeObjectFile(MakeBox(5, 5, 5, 1, 1, 1)));
        m_tree.Write("config.scriptt", kConfig);
        WriteBeetle(m_tree);
        m_tree.Mount();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(
            std::filesystem::path(m_tree.File("config.scriptt")).parent_path());
        m_stage = std::make_unique<PlayedStage>();
    }
    void TearDown() override {
        m_stage.reset();
        FreeCachedScripts();
        std::filesystem::current_path(m_previous);
    }

    // The level after its countdown, seen from the origin along +X.
    void Play(const char* level) {
        m_stage->LevelStart(nullptr, level);
        m_stage->SetLevelPhase(LevelPhase::kRunning);
        CGfxCamera& camera = *m_engine.GetCameras();
        camera.SetPosition(CGfxVector(0, 0, 0));
        camera.SetAngles(0, 0, 0);
        camera.Update();
    }
    // Frames of 20 ms until the condition holds; false when it does not within ten seconds.
    bool RunUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 500; ++frame) {
            if (done()) {
                return true;
            }
            m_clock.Advance(20);
            m_stage->OnFrame();
            m_engine.RenderFrame();
        }
        return done();
    }
    CGfxNode* Find(const CGfxClassDesc* type) const {
        const CGfxNodeList& objects = m_engine.GetScene()->GetObjects();
        for (size_t i = 0; i < objects.Size(); ++i) {
            CGfxNode* node = objects.At(i);
            if (node && node->GetComponent(type)) {
                return node;
            }
        }
        return nullptr;
    }
    CGfxNode* FindEnemy() const { return Find(&CEnemy::s_classDesc); }

    FakeClock m_clock{100000};
    LdrTree m_tree;
    std::filesystem::path m_previous;
    std::unique_ptr<PlayedStage> m_stage;
};

}  // namespace

// The play class hosts its engine's scene from its construction; going, it leaves the scene
// without a host, or with the host that took the scene since.
TEST_F(PlayedLevelTest, ThePlayClassHostsItsEnginesSceneWhileItLives) {
    CGfxScene& scene = *m_engine.GetScene();
    EXPECT_EQ(CCombatHost::OfScene(), m_stage.get());
    m_stage.reset();
    EXPECT_EQ(scene.GetHost(), nullptr);
    EXPECT_EQ(CCombatHost::OfScene(), nullptr);

    m_stage = std::make_unique<PlayedStage>();
    auto later = std::make_unique<PlayedStage>();
    EXPECT_EQ(CCombatHost::OfScene(), later.get());
    m_stage.reset();
    EXPECT_EQ(CCombatHost::OfScene(), later.get());
}

TEST_F(PlayedLevelTest, TheEnemyHurtsThePlayerAndAShotKillsIt) {
    Play("arena");
    CGfxNode* node = FindEnemy();
    ASSERT_NE(node, nullptr);
    auto* enemy = dynamic_cast<CEnemy*>(node->GetComponent(&CEnemy::s_classDesc));
    EXPECT_EQ(m_stage->m_statistics.GetEnemies(), 1);

    // Its spell crosses the 200 units to the player in about 400 ms.
    ASSERT_TRUE(RunUntil([this] { return m_stage->m_energy < CPlayerState::kFullEnergy; }));
    EXPECT_TRUE(enemy->IsActive());
    EXPECT_FLOAT_EQ(m_stage->m_energy, 80.0f);

    m_stage->PickTarget();
    ASSERT_EQ(m_stage->m_targetHandle.Get(), node);
    m_stage->FireShot();
    EXPECT_FLOAT_EQ(m_stage->m_mana, 90.0f);
    ASSERT_TRUE(RunUntil([this] { return FindEnemy() == nullptr; }));
    EXPECT_EQ(m_stage->m_score, 50);
    EXPECT_EQ(m_stage->m_statistics.GetShots(), 1);
    EXPECT_EQ(m_stage->m_statistics.GetGoodShots(), 1);
    EXPECT_EQ(m_stage->m_statistics.GetKills(), 1);
    // The next frame deletes the dead enemy's node: nothing is left to aim at.
    m_engine.RenderFrame();
    m_stage->PickTarget();
    EXPECT_EQ(m_stage->m_targetHandle.Get(), nullptr);
}

TEST_F(PlayedLevelTest, AShotCollectsASpellPowerup) {
    Play("shop");
    CGfxNode* node = Find(&CPowerup::s_classDesc);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(m_stage->m_statistics.GetItems(), 1);
    m_stage->PickTarget();
    ASSERT_EQ(m_stage->m_targetHandle.Get(), node);
    m_stage->FireShot();
    ASSERT_TRUE(RunUntil([this] { return Find(&CPowerup::s_classDesc) == nullptr; }));
    EXPECT_EQ(m_stage->m_inventory[3], 1);
    EXPECT_EQ(m_stage->m_currentAttackSpell, 3) << "a new attack spell is selected at once";
    EXPECT_EQ(m_stage->m_statistics.GetCollected(), 1);
    EXPECT_EQ(m_stage->m_statistics.GetGoodShots(), 1);
}

TEST_F(PlayedLevelTest, AWorldsLastLevelWaitsAtThePathEndOnlyWhilePointsCanStillCome) {
    const struct {
        int32_t level;
        const char* script;
        bool killFirst;
        bool waits;
    } cases[] = {
        {3, "ahead", false, true},     // the foe beyond the end
        {16, "ahead", true, false},    // the foe shot before the end
        {12, "behind", false, false},  // the foe left behind
        {2, "ahead", false, false},    // not a world's last level
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.script);
        m_stage->m_levelNumber = c.level;
        Play(c.script);
        CGfxNode* node = FindEnemy();
        ASSERT_NE(node, nullptr);
        if (c.killFirst) {
            dynamic_cast<CEnemy*>(node->GetComponent(&CEnemy::s_classDesc))->Kill();
        }
        m_stage->m_pathPosition = m_stage->GetPathHolder().GetPath()->GetEndTime();
        m_clock.Advance(20);
        m_stage->OnFrame();
        EXPECT_EQ(m_stage->IsRunning(), c.waits);
        EXPECT_EQ(m_stage->m_pathFinished, !c.waits);
        if (!c.waits) {
            EXPECT_EQ(m_stage->GetLevelPhase(), LevelPhase::kEnding);
            continue;
        }
        EXPECT_EQ(m_stage->GetLevelPhase(), LevelPhase::kAtPathEnd);
        // The camera held at the path's end does not dodge.
        const CGfxVector held = *m_engine.GetCameras()->GetPositionVector();
        m_stage->m_dodgingLeft = true;
        m_clock.Advance(20);
        m_stage->OnFrame();
        EXPECT_EQ(m_stage->m_dodgePhase, 0);
        EXPECT_NEAR((*m_engine.GetCameras()->GetPositionVector() - held).Length(), 0, 1e-3);
        dynamic_cast<CEnemy*>(node->GetComponent(&CEnemy::s_classDesc))->Kill();
        EXPECT_TRUE(m_stage->m_pathFinished) << "the next points end the level";
        EXPECT_EQ(m_stage->GetLevelPhase(), LevelPhase::kEnding);
    }
}

// A player who dies while a world's last level waits at its path's end has lost it: points
// that come after the death do not win it as well.
TEST_F(PlayedLevelTest, ADeathAtAWorldsLastPathEndIsNotWonByLaterPoints) {
    m_stage->m_levelNumber = 3;
    Play("ahead");
    CGfxNode* node = FindEnemy();
    ASSERT_NE(node, nullptr);
    m_stage->m_pathPosition = m_stage->GetPathHolder().GetPath()->GetEndTime();
    m_clock.Advance(20);
    m_stage->OnFrame();
    ASSERT_EQ(m_stage->GetLevelPhase(), LevelPhase::kAtPathEnd);
    m_stage->ChangeEnergy(-2 * CPlayerState::kFullEnergy);
    ASSERT_TRUE(m_stage->m_playerLost);
    dynamic_cast<CEnemy*>(node->GetComponent(&CEnemy::s_classDesc))->Kill();
    EXPECT_FALSE(m_stage->m_pathFinished);
    EXPECT_EQ(m_stage->GetLevelPhase(), LevelPhase::kEnding);
}

TEST_F(PlayedLevelTest, AnAnimatedEnemyWindsUpItsAttackBeforeItsShotLeaves) {
    Play("beetles");
    CGfxNode* node = FindEnemy();
    ASSERT_NE(node, nullptr);
    auto* enemy = dynamic_cast<CEnemy*>(node->GetComponent(&CEnemy::s_classDesc));
    auto* animation = dynamic_cast<CGfxAnimation*>(node->GetComponent(&CGfxAnimation::s_classDesc));
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->GetAnimationData(), nullptr);

    ASSERT_TRUE(RunUntil([&] { return enemy->IsAttacking(); }));
    EXPECT_EQ(animation->GetAction(), 1);
    EXPECT_EQ(animation->GetMode(), CGfxAnimation::kModeOnce);
    const uint32_t attackStart = m_clock.Now();
    ASSERT_TRUE(RunUntil([&] { return !enemy->IsAttacking(); }));
    EXPECT_EQ(animation->GetAction(), 1);
    EXPECT_EQ(animation->GetFrameA(), 2) << "the shot leaves as the strike begins";
    EXPECT_GE(m_clock.Now() - attackStart, 280u) << "after the wind-up";
    EXPECT_EQ(m_stage->m_energy, CPlayerState::kFullEnergy) << "the shot is on its way";

    ASSERT_TRUE(RunUntil([&] { return animation->GetAction() == 0; }));
    EXPECT_EQ(animation->GetMode(), CGfxAnimation::kModeLoop) << "back to idling";
}
