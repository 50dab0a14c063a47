// The demo data's game objects, read from the assembled data tree.
#include <gtest/gtest.h>

#include <string>

#include "foundation/gfx_script.h"
#include "foundation/script_cache.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_sounds.h"
#include "game/combat/powerup.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "tests/gfx/data_tree_fixture.h"
#include "tests/support/captured_messages.h"

namespace {

// Empties the scene and the script cache after a test, so that neither objects nor parsed scripts
// carry over to the next one.
class DemoObjectsTest : public DataTreeTest {
protected:
    void TearDown() override {
        m_engine.GetScene()->Reset();
        FreeCachedScripts();
    }
};

TEST_F(DemoObjectsTest, DemoSceneHasAnEnemyAndPowerupsWhoseNamesPickSounds) {
    CGfxScript script;
    script.ProcessScript("fx");
    script.ProcessScript("demoscene");
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(CapturedMessages::Texts().empty()) << CapturedMessages::Texts().front();

    const auto enemies = Find<CEnemy>();
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(std::string(enemies[0]->GetScriptName()), "bug01");
    EXPECT_NE(FindEnemySounds(enemies[0]->GetScriptName()), nullptr);
    EXPECT_EQ(enemies[0]->GetPathMode(), CEnemy::kFly);
    EXPECT_EQ(enemies[0]->GetHitPoints(), 100);

    const auto powerups = Find<CPowerup>();
    ASSERT_EQ(powerups.size(), 2u);
    for (CPowerup* powerup : powerups) {
        // The pickup sound is looked up by the second name of the node that owns the powerup, so
        // renaming a node in the scene script can silence it.
        const std::string name = powerup->GetOwner()->GetSecondName().GetText();
        EXPECT_NE(CPowerup::PickupSound(name), nullptr) << name;
        EXPECT_FALSE(powerup->GetLabel().empty()) << name;
    }
}

}  // namespace
