// The campaign played headless on the recording device at 50 frames a second of fake time: a
// scripted player rides a level from its countdown to its end, moving the cursor onto the
// nearest enemy in reach (the nearest powerup when no enemy is) and pressing the fire key while
// the cursor shows a target. Every level ends won on easy; on hard a player that never fires
// loses. One ctest case per level, so that ctest -j spreads the levels over the cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/gfx_script.h"
#include "game/combat/combat_math.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/play/play_stage.h"
#include "game/stage/difficulty.h"
#include "gfx/engine/engine.h"
#include "gfx/level/camera_path.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/screen_anchor.h"
#include "gfx/scene/transformation.h"
#include "tests/game/core/game_test_context.h"
#include "tests/gfx/data_tree_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kLevels = 17;
constexpr int kEasy = 0;
constexpr int kHard = 2;
constexpr uint32_t kFrameMillis = 20;
// A quick finger: four clicks a second at most.
constexpr uint32_t kFireMillis = 250;
// The longest ride of the campaign takes under three minutes; the frames beyond stop a level
// that never ends.
constexpr int kMostFrames = 5 * 60 * 1000 / kFrameMillis;
// The size of the recording device's screen.
constexpr float kScreenWidth = 800;
constexpr float kScreenHeight = 600;

class QuietStage : public CPlayStage {
public:
    QuietStage() : CPlayStage(TestGameContext(), false) {}

protected:
    void PlaySound(const char* /*name*/) override {}
};

// Where a point of the world stands on the screen, in fractions of it; false when it is behind
// the camera or off the screen.
bool ScreenPoint(const CGfxVector& at, float& x, float& y) {
    CGfxScreenAnchor& anchor = *CGfxEngine::Get()->GetScreenAnchor();
    anchor.SetOwner(nullptr);
    anchor.SetLocalPosition(float(at.x), float(at.y), float(at.z));
    anchor.Update(true);
    if (anchor.IsOffScreen()) {
        return false;
    }
    float depth = 0;
    anchor.GetPosition(1, x, y, depth);
    x /= kScreenWidth;
    y /= kScreenHeight;
    return true;
}

struct Aim {
    bool found = false;
    float x = 0.5f;
    float y = 0.5f;
};

// What the player's eye picks: the nearest living enemy on the screen within the game's target
// reach, or the nearest powerup when no enemy is there.
Aim NearestTarget(const CGfxScene& scene, const CGfxVector& eye) {
    const float reach = CPlayStage::kTargetReach * scene.GetViewDistance();
    float nearestEnemy = reach;
    float nearestPowerup = reach;
    Aim enemy;
    Aim powerup;
    const CGfxNodeList& objects = scene.GetObjects();
    for (size_t i = 0; i < objects.Size(); ++i) {
        const CGfxNode* node = objects.At(i);
        const CGfxTransformation* placement = node ? TransformationOf(node) : nullptr;
        if (!placement) {
            continue;
        }
        const auto* foe = dynamic_cast<const CEnemy*>(node->GetComponent(&CEnemy::s_classDesc));
        const bool isPowerup = node->GetComponent(&CPowerup::s_classDesc) != nullptr;
        if ((!foe || foe->IsDying()) && !isPowerup) {
            continue;
        }
        CGfxVector at;
        placement->GetPosition(at);
        const float distance = float((at - eye).Length());
        float& nearest = foe ? nearestEnemy : nearestPowerup;
        Aim candidate;
        if (distance < nearest && ScreenPoint(at, candidate.x, candidate.y)) {
            nearest = distance;
            candidate.found = true;
            (foe ? enemy : powerup) = candidate;
        }
    }
    return enemy.found ? enemy : powerup;
}

class CampaignRunTest : public DataTreeTest {
protected:
    void SetUp() override {
        DataTreeTest::SetUp();
        // The play class reads and writes its settings in the working folder.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        CGfxScript startUp;
        for (const char* name : {"fx", "gui", "unreal_font"}) {
            startUp.ProcessScript(name);
        }
        m_stage = std::make_unique<QuietStage>();
    }
    void TearDown() override {
        m_stage.reset();
        m_engine.GetScene()->Reset();
        m_engine.GetScene()->FlushDeletions();
        FreeCachedScripts();
        MountGlobalFolder(CString(m_dir.Path()));
        std::filesystem::current_path(m_previous);
    }

    // Starts the level as the level menu does and plays it frame by frame as the game's loop
    // does (input, the play class's frame, the engine's frame) until it has ended; false when it
    // has not ended in time.
    bool Play(int level, int difficulty, bool fires) {
        SetCurrentDifficulty(int16_t(difficulty));
        QuietStage& stage = *m_stage;
        stage.m_levelNumber = level;
        stage.LevelStart(nullptr, stage.GetSpellTable().GetLevelText(level, 0));
        uint32_t lastShot = 0;
        for (int frame = 0; frame < kMostFrames; ++frame) {
            m_clock.Advance(kFrameMillis);
            if (stage.IsLevelEnded()) {
                return true;
            }
            if (fires && stage.IsRunning()) {
                TakeUpASpell(stage);
            }
            if (fires && stage.IsRunning() && stage.m_targetHandle.Get() &&
                m_clock.Now() - lastShot >= kFireMillis) {
                stage.OnKeyDown(stage.GetSettings().m_keyFire, 0);
                lastShot = m_clock.Now();
            }
            const Aim aim =
                NearestTarget(*m_engine.GetScene(), *m_engine.GetCameras()->GetPositionVector());
            // The game keeps the cursor inside this frame of the screen.
            stage.OnCursor(std::clamp(aim.x, 0.1f, 0.9f), std::clamp(aim.y, 0.12f, 0.88f), 0, 0);
            stage.OnFrame();
            m_engine.RenderFrame();
            m_backEnd.ClearCalls();
        }
        return false;
    }

    // Running out of mana leaves the bare hand; with mana again the player presses the key of
    // the strongest attack spell owned.
    static void TakeUpASpell(QuietStage& stage) {
        if (stage.m_currentAttackSpell != 0) {
            return;
        }
        for (int32_t spell = CPlayStage::kLastAttackSpell; spell >= 1; --spell) {
            if (stage.m_inventory[spell] > 0 &&
                stage.m_mana >= stage.GetSpellTable().GetCost(spell)) {
                stage.OnKeyDown(stage.GetSettings().m_spellKeys[spell - 1], 0);
                return;
            }
        }
    }

    // How far the ride got and how the fight went, for a failure's message.
    std::string Summary() const {
        const QuietStage& stage = *m_stage;
        const CGfxCameraPath* path = stage.GetPathHolder().GetPath();
        return std::string(stage.GetSpellTable().GetLevelText(stage.m_levelNumber, 0)) + ": path " +
               std::to_string(stage.m_pathPosition) + " of " +
               std::to_string(path ? path->GetEndTime() : 0) + ", energy " +
               std::to_string(stage.m_energy) + ", mana " + std::to_string(stage.m_mana) +
               ", kills " + std::to_string(stage.m_statistics.GetKills()) + " of " +
               std::to_string(stage.m_statistics.GetEnemies()) + ", shots " +
               std::to_string(stage.m_statistics.GetShots()) + ", good shots " +
               std::to_string(stage.m_statistics.GetGoodShots());
    }

    FakeClock m_clock{100000};
    TempDir m_dir;
    std::filesystem::path m_previous;
    std::unique_ptr<QuietStage> m_stage;
};

class CampaignLevelTest : public CampaignRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(CampaignLevelTest, OnEasyTheLevelEndsWon) {
    ASSERT_TRUE(Play(GetParam(), kEasy, true)) << Summary();
    EXPECT_FALSE(m_stage->m_playerLost) << Summary();
    EXPECT_TRUE(m_stage->m_pathFinished) << Summary();
    EXPECT_GT(m_stage->m_statistics.GetKills(), 0) << Summary();
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignLevelTest, ::testing::Range(0, kLevels));

// The Lair of Palustris, the campaign's last level.
TEST_F(CampaignRunTest, OnHardAPlayerWhoNeverFiresLoses) {
    ASSERT_TRUE(Play(kLevels - 1, kHard, false)) << Summary();
    EXPECT_TRUE(m_stage->m_playerLost) << Summary();
    EXPECT_EQ(m_stage->m_statistics.GetShots(), 0);
}

}  // namespace
