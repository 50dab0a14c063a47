// Aiming and firing of the play class: the target picker, the cursor over what it picks, and
// the shot the fire key launches, in a small scene on the recording device.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/generators/object_meshes.h"
#include "foundation/gfx_script.h"
#include "foundation/script_cache.h"
#include "foundation/script_text.h"
#include "foundation/token_stream.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/combat/shot.h"
#include "game/play/play_stage.h"
#include "game/play/target_picker.h"
#include "gfx/resources/texture.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/transformation.h"
#include "net/net_archive_socket.h"
#include "tests/game/core/game_test_context.h"
#include "tests/gfx/texture_test_support.h"
#include "tests/support/cached_script.h"

namespace {

// The play class with its partner messages written down.
class FiringStage : public CPlayStage {
public:
    FiringStage() : CPlayStage(TestGameContext(), false) {}

    // Shared by SendShot and the state sender a test installs, so the order of its entries is the
    // order of the reports.
    std::vector<std::string> m_log;

protected:
    void PlaySound(const char* /*name*/) override {}
    // Only the spell number is kept, as in "shot 1"; origin and direction are left out of the log.
    void SendShot(const CGfxVector& /*origin*/, const CGfxVector& /*direction*/,
                  int32_t spell) override {
        m_log.push_back("shot " + std::to_string(spell));
    }
};

// Offers the nodes to a collider in the given order, as the octree would.
class NodeListTarget : public CGfxColliderTarget {
public:
    // The pointers are borrowed: the nodes belong to the scene and must outlive the walk.
    explicit NodeListTarget(std::vector<CGfxNode*> nodes) : m_nodes(std::move(nodes)) {}
    bool Traverse(CGfxCollider& collider) override {
        for (CGfxNode* node : m_nodes) {
            collider.TestNode(node);
        }
        // Every node is offered whatever the collider did with the one before, so the list alone
        // decides which hit comes last.
        return true;
    }

private:
    std::vector<CGfxNode*> m_nodes;
};

// Writes down the nodes a segment's walk hits, in the walk's order.
class HitOrder : public CGfxSegmentQuery {
public:
    void AddHit(CGfxNode* node, const CGfxVector& /*point*/) override { nodes.push_back(node); }
    std::vector<CGfxNode*> nodes;
};

constexpr float kViewDistance = 1000.0f;
// What one shot of spell 1 takes from the mana: 50 becomes 40, and 5 stops at 0.
constexpr float kCost = 10.0f;

// The camera stands at the origin looking along +X with the cursor at the screen's centre, so
// the pick ray runs along the X axis. Crates 10 units wide are placed on or off that axis; the
// view distance is 1000, so targets count up to 800.
class FiringTest : public TextureEngineTest {
protected:
    // The order matters: the working directory moves to the temporary one that holds the crate's
    // mesh, and the scripts are put in the cache before the stage is made, so that neither depends
    // on files of the game. The camera is updated only after its position and angles are set.
    void SetUp() override {
        TextureEngineTest::SetUp();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        AddFile("crate.object", EncodeObjectFile(MakeBox(5, 5, 5, 1, 1, 1)));
        FreeCachedScripts();
        CacheScript("config", "");
        CacheScript("energy", "");
        CacheScript("crate", "node { transformation { } geometry { file crate } surface { } }");
        m_stage = std::make_unique<FiringStage>();
        CSpellTable& table = m_stage->GetSpellTable();
        // Spell 1 can be filled in only once the table has room for it.
        ASSERT_TRUE(table.SetAttackCount(7));
        // Spell 1: cost 10, damage 30, no homing, one unit per millisecond, no effect.
        table.SetAttack(1, kCost, 30, 0, 1, -1);
        m_stage->m_attackFactor = 1.0f;
        Scene().SetViewDistance(kViewDistance);
        CGfxCamera& camera = *m_engine.GetCameras();
        camera.SetPosition(CGfxVector(0, 0, 0));
        camera.SetAngles(0, 0, 0);
        camera.Update();
    }
    // The scene lets go of its nodes while the stage still exists, and the stage goes before the
    // cached scripts. The state sender is static and its lambda holds this fixture, so it has to
    // be cleared or a later test could call into a destroyed object. The working directory is
    // restored last.
    void TearDown() override {
        Scene().Reset();
        Scene().FlushDeletions();
        m_stage.reset();
        FreeCachedScripts();
        CPlayerState::SetStateSender(nullptr);
        std::filesystem::current_path(m_previous);
    }

    CGfxScene& Scene() { return *m_engine.GetScene(); }

    // Builds a node from the cached "crate" script and moves it into place. The cast relies on the
    // transformation being the first entry of that script, hence slot 0; with another order it
    // would give null and the call would crash. The node stays in use after the local script
    // object is gone.
    CGfxNode* AddCrate(const CGfxVector& position) {
        CGfxScript script;
        script.ProcessScript("crate");
        CGfxNode* node = script.GetNode();
        dynamic_cast<CGfxTransformation*>(node->GetSlot(0))->SetPosition(position, true);
        return node;
    }
    // Makes an enemy from a line of parameters, compiled to a token stream as script text would
    // be, and hangs it on a crate so that the ray has something to hit. The hit points are set
    // after the parameters are read, so the caller's value is the one that stands: 40 out of 100
    // gives a bar of 0.4. Returns the component; callers reach the node through GetOwner().
    CEnemy* AddEnemy(const CGfxVector& position, int32_t hitPoints = 100) {
        auto* enemy = new CEnemy;
        CScriptText text;
        const std::string line = "100 50 0 0 0 1 none 0\n";
        text.SetText("line", line.data(), line.size());
        auto stream = text.Compile();
        stream->Rewind();
        enemy->ReadParameters(*stream);
        enemy->SetHitPoints(hitPoints);
        AddCrate(position)->AddComponent(enemy);
        return enemy;
    }
    // Returns the node, not the component as AddEnemy does.
    CGfxNode* AddPowerup(const CGfxVector& position) {
        CGfxNode* node = AddCrate(position);
        node->AddComponent(new CPowerup);
        return node;
    }

    // The stage is itself the cursor, so the image is the first texture of its own material;
    // without a texture the name is empty.
    std::string CursorImage() const {
        const CGfxTexture* texture = m_stage->GetMaterial()->GetTextureStages().GetTexture(0);
        return texture ? texture->GetName().GetText() : "";
    }
    // Turns the width of the front bar back into the share of health it stands for, so the cases
    // need not know the bar's size.
    float BarFraction() const {
        float width = 0;
        float height = 0;
        m_stage->GetBarFront()->GetSize(width, height);
        return width / CGuiCursor::kBarWidth;
    }
    // Finds the shots through the scene's update list, whose places can be null, and keeps the
    // nodes that carry a shot component. Shots left from an earlier case would be counted too.
    std::vector<CShot*> Shots() {
        std::vector<CShot*> shots;
        const CGfxNodeList& list = Scene().GetUpdateList();
        for (size_t i = 0; i < list.Size(); ++i) {
            if (CGfxNode* node = list.At(i)) {
                if (auto* shot = dynamic_cast<CShot*>(node->GetComponent(&CShot::s_classDesc))) {
                    shots.push_back(shot);
                }
            }
        }
        return shots;
    }

    // The working directory before the test, put back in TearDown.
    std::filesystem::path m_previous;
    std::unique_ptr<FiringStage> m_stage;
};

}  // namespace

// The picker keeps overwriting its target as hits arrive, so the order of the walk decides and not
// the distance. The hit point follows the last node hit of any kind, which is why it can belong to
// scenery while the target is an enemy.
TEST_F(FiringTest, PickerTakesTheLastEnemyOrPowerupItMeetsNotTheNearest) {
    CGfxNode* nearEnemy = AddEnemy(CGfxVector(100, 0, 0))->GetOwner();
    CGfxNode* farEnemy = AddEnemy(CGfxVector(300, 0, 0))->GetOwner();
    CGfxNode* powerup = AddPowerup(CGfxVector(200, 0, 0));
    CGfxNode* wall = AddCrate(CGfxVector(50, 0, 0));
    CGfxNode* aside = AddEnemy(CGfxVector(200, 50, 0))->GetOwner();
    // A crate reaches 5 units to each side of its centre, so one at 300 is hit at 295. With the
    // far enemy and then the wall at 50, the target stays the enemy but the hit point is 45. The
    // crate at y = 50 spans 45 to 55 and never touches the ray; the wall alone gives a hit point
    // and no target.
    const struct {
        const char* name;
        std::vector<CGfxNode*> order;
        CGfxNode* target;
        // Where the last node hit meets the segment: the face of its crate facing the camera.
        float hitX;
    } cases[] = {
        {"near then far", {nearEnemy, farEnemy}, farEnemy, 295},
        {"far then near", {farEnemy, nearEnemy}, nearEnemy, 95},
        {"enemy then powerup", {nearEnemy, powerup}, powerup, 195},
        {"scenery in front hides nothing", {farEnemy, wall}, farEnemy, 45},
        {"a node the segment misses is no target", {nearEnemy, aside}, nearEnemy, 95},
        {"scenery alone", {wall}, nullptr, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NodeListTarget target(c.order);
        // A new picker for each case, since a target found earlier would stay.
        CTargetPicker picker;
        EXPECT_FALSE(picker.IsFound());
        picker.Run(&target, CGfxVector(0, 0, 0), CGfxVector(1000, 0, 0), 4);
        EXPECT_EQ(picker.IsFound(), c.target != nullptr);
        EXPECT_EQ(picker.GetTarget().Get(), c.target);
        EXPECT_NEAR(picker.GetHitPoint().x, c.hitX, 1e-3);
    }
}

// Each case picks twice: once with the object in place, and once after its deletion, when the
// cursor, the bar and the handle must all fall back.
TEST_F(FiringTest, PickTargetSetsTheCursorAndTheHealthBar) {
    // The reach is 0.8 * 1000 = 800. The crates at 805 have their centre past it and their near
    // face just at it, and must not count as targets. Health of 40 out of 100 fills 0.4 of the
    // bar, and -25 is held at 0 so that the width never turns negative.
    const struct {
        const char* name;
        float x;
        int32_t hitPoints;  // of an enemy out of 100
        bool powerup;
        const char* image;
        bool bar;
        float fraction;
    } cases[] = {
        {"enemy within reach", 300, 40, false, "cursorred", true, 0.4f},
        {"enemy without health shows an empty bar", 300, 0, false, "cursorred", true, 0.0f},
        {"health below 0 counts as 0", 300, -25, false, "cursorred", true, 0.0f},
        {"powerup: red without a bar", 300, 0, true, "cursorred", false, 0.0f},
        {"enemy beyond 0.8 of the view distance", 805, 40, false, "cursor", false, 0.0f},
        {"powerup beyond reach", 805, 0, true, "cursor", false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGfxNode* node = c.powerup ? AddPowerup(CGfxVector(c.x, 0, 0))
                                   : AddEnemy(CGfxVector(c.x, 0, 0), c.hitPoints)->GetOwner();
        m_stage->PickTarget();
        EXPECT_EQ(CursorImage(), c.image);
        EXPECT_EQ(m_stage->IsBarShown(), c.bar);
        if (c.bar) {
            EXPECT_FLOAT_EQ(BarFraction(), c.fraction);
        }
        const bool targeted = std::string(c.image) == "cursorred";
        EXPECT_EQ(m_stage->m_targetHandle.Get(), targeted ? node : nullptr);
        // A handle to a deleted node also resolves to null, so the raw value is compared as well:
        // without a target it must be the empty handle.
        EXPECT_EQ(m_stage->m_targetHandle.GetHandle() != CGfxNodeHandleTable::kNoHandle, targeted);
        // The far end of the ray, straight ahead.
        EXPECT_GT(m_stage->m_localCursorPoint.x, 1000.0f);
        EXPECT_NEAR(m_stage->m_localCursorPoint.y, 0.0f, 1e-3);
        // Delete alone leaves the node waiting; the flush removes it, which also clears the axis
        // for the next case.
        node->Delete();
        Scene().FlushDeletions();
        m_stage->PickTarget();
        EXPECT_EQ(CursorImage(), "cursor");
        EXPECT_FALSE(m_stage->IsBarShown());
        EXPECT_EQ(m_stage->m_targetHandle.Get(), nullptr);
    }
}

// The octree chooses its own order of visit, so the test does not assume that the nearer or the
// farther enemy wins. It records the order with a walk of its own and expects the stage to agree.
TEST_F(FiringTest, PickTargetInTheOctreeTakesTheEnemyVisitedLast) {
    CGfxNode* first = AddEnemy(CGfxVector(100, 0, 0))->GetOwner();
    CGfxNode* second = AddEnemy(CGfxVector(400, 0, 0))->GetOwner();
    AddCrate(CGfxVector(50, 0, 0));
    HitOrder order;
    order.Run(Scene().GetOctree(), CGfxVector(0, 0, 0), CGfxVector(10000, 0, 0), 4);
    // Both enemies and the scenery crate lie on the axis; the crate is hit but is passed over
    // below.
    ASSERT_EQ(order.nodes.size(), 3u);
    CGfxNode* last = nullptr;
    // Overwritten at each enemy, so what remains is the one visited last, the same rule the picker
    // follows.
    for (CGfxNode* node : order.nodes) {
        if (node == first || node == second) {
            last = node;
        }
    }
    m_stage->PickTarget();
    EXPECT_EQ(m_stage->m_targetHandle.Get(), last);
}

// One stage serves all the cases, so each sets its own mana, spell, log and statistics at the
// start, and drops its connection and shots at the end.
TEST_F(FiringTest, FireShotLaunchesTheSpellAtTheTargetAndPaysForIt) {
    // Mana 50 less the cost of 10 leaves 40 and the spell stays in hand. Mana 5 would go to -5, so
    // it is held at 0 and the current spell becomes 0, though the shot launched is still spell 1.
    const struct {
        const char* name;
        float mana;
        bool connected;
        bool deleteTarget;
        float manaAfter;
        int32_t spellAfter;
        std::vector<std::string> log;
    } cases[] = {
        {"homes on the target", 50, false, false, 40, 1, {}},
        {"a target deleted since the pick resolves to none", 50, false, true, 40, 1, {}},
        // Firing needs no mana: the shot flies and the mana stops at 0 with the empty hand.
        {"without mana", 5, false, false, 0, 0, {}},
        // The partner's copy goes before the mana report.
        {"connected", 50, true, false, 40, 1, {"shot 1", "state 40"}},
        {"connected without mana", 5, true, false, 0, 0, {"shot 1", "state 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_stage->m_log.clear();
        m_stage->m_statistics.Reset();
        // Installed in the cases without a connection too, so their empty logs show that no state
        // was reported. The mana is cut to a whole number to give a plain text such as "state 40".
        CPlayerState::SetStateSender([this](CNetArchiveSocket&, int32_t, float mana, float) {
            m_stage->m_log.push_back("state " + std::to_string(static_cast<int>(mana)));
        });
        if (c.connected) {
            m_stage->SetConnection(std::make_unique<CNetArchiveSocket>(
                m_stage.get(), CNetArchiveSocket::kObjectTableSize,
                CNetArchiveSocket::kClassTableSize));
        }
        m_stage->m_mana = c.mana;
        m_stage->m_currentAttackSpell = 1;
        CGfxNode* enemy = AddEnemy(CGfxVector(300, 0, 0))->GetOwner();
        m_stage->PickTarget();
        ASSERT_EQ(m_stage->m_targetHandle.Get(), enemy);
        // The stage holds a handle and not a pointer, so deleting the enemy between pick and shot
        // leaves no dangling target: the shot flies along the ray without one.
        if (c.deleteTarget) {
            enemy->Delete();
            Scene().FlushDeletions();
        }
        m_stage->FireShot();
        const std::vector<CShot*> shots = Shots();
        // Must stop the test here, because the next line reads the first element.
        ASSERT_EQ(shots.size(), 1u);
        const CShot& shot = *shots[0];
        EXPECT_TRUE(shot.IsFlying());
        EXPECT_EQ(shot.GetSpell().spell, 1);
        EXPECT_EQ(shot.GetOwnerKind(), CShot::kLocalPlayer);
        EXPECT_NEAR(shot.GetDirection().x, 1.0f, 1e-5);
        EXPECT_EQ(shot.GetTarget(), c.deleteTarget ? nullptr : enemy);
        EXPECT_FLOAT_EQ(m_stage->m_mana, c.manaAfter);
        EXPECT_EQ(m_stage->m_currentAttackSpell, c.spellAfter);
        EXPECT_EQ(m_stage->m_statistics.GetShots(), 1);
        EXPECT_EQ(m_stage->m_log, c.log);
        m_stage->CloseConnection();
        // Removes the flying shot; otherwise the next case would count two.
        Scene().ResetDynamicObjects();
    }
}

// A cursor ray of no length (here from a camera at no place) gives no direction: the shot goes
// at once and the partner, who could not fly it, is told nothing.
TEST_F(FiringTest, AShotWithoutADirectionStaysHere) {
    m_stage->SetConnection(std::make_unique<CNetArchiveSocket>(
        m_stage.get(), CNetArchiveSocket::kObjectTableSize, CNetArchiveSocket::kClassTableSize));
    CGfxCamera& camera = *m_engine.GetCameras();
    // NaN spreads through the whole ray, so no direction can be made from it.
    camera.SetPosition(CGfxVector(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    camera.Update();
    m_stage->m_mana = 50;
    m_stage->FireShot();
    // No state sender is installed in this test, so only a shot message could appear in the log.
    EXPECT_TRUE(m_stage->m_log.empty());
    EXPECT_TRUE(Shots().empty());
    // The press still counts as a shot in the statistics, although nothing flies.
    EXPECT_EQ(m_stage->m_statistics.GetShots(), 1);
    m_stage->CloseConnection();
}

// Spell 0 is what remains when the mana runs out, and it must fire with no mana at all. Nothing
// was picked before, so the shot has no target.
TEST_F(FiringTest, TheEmptyHandFiresSpellZero) {
    m_stage->m_currentAttackSpell = 0;
    m_stage->m_mana = 0;
    m_stage->FireShot();
    const std::vector<CShot*> shots = Shots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->GetSpell().spell, 0);
    EXPECT_EQ(shots[0]->GetTarget(), nullptr);
    EXPECT_EQ(m_stage->m_statistics.GetShots(), 1);
}
