// "node" and "object" blocks and the scene keywords of the script processor.
#include "gfx/scene/node_blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/gfx_script.h"
#include "foundation/script_cache.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/transformation.h"
#include "tests/gfx/recording_fixture.h"
#include "tests/support/cached_script.h"

namespace {

// The tests feed script text to the processor and then inspect the scene, the environment and the
// camera it changed. The cache is emptied around each test because they reuse script names such as
// "level".
class NodeBlocksTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        FreeCachedScripts();
    }
    void TearDown() override { FreeCachedScripts(); }

    CGfxScene& Scene() { return *m_engine.GetScene(); }

    CGfxNode* Run(const std::string& name, const std::string& text) {
        CacheScript(name, text);
        CGfxScript script;
        script.ProcessScript(name.c_str());
        return script.GetNode();
    }

    // Searches the scene's own list, skipping empty entries, and gives null if the name is not
    // there. Child nodes are not in that list: the tower below counts as one object although it
    // has a child.
    CGfxNode* Named(const char* name) {
        for (size_t i = 0; i < Scene().GetObjects().Size(); ++i) {
            CGfxNode* node = Scene().GetObjects().At(i);
            if (node && node->GetName() == name) {
                return node;
            }
        }
        return nullptr;
    }
};

TEST_F(NodeBlocksTest, ANodeBlockBuildsANamedNodeWithComponentsAndChildren) {
    // The matrix is nine numbers of axes followed by the position 0 5 0. The last "node" has no
    // block and must not add a second child after the door.
    CGfxNode* node = Run("tower",
                         "node { name \"tower\" transformation { matrix 1 0 0 0 1 0 0 0 1 0 5 0 }"
                         " node { name \"door\" } node }");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetName(), "tower");
    EXPECT_EQ(node->GetSecondName(), "tower");
    EXPECT_NE(dynamic_cast<CGfxTransformation*>(node->GetSlot(0)), nullptr);
    ASSERT_NE(node->GetFirstChild(), nullptr);
    EXPECT_EQ(node->GetFirstChild()->GetName(), "door");
    EXPECT_EQ(node->GetFirstChild()->GetNext(), nullptr);
    EXPECT_EQ(node->GetFirstChild()->GetParent(), node);
    EXPECT_EQ(Scene().GetObjects().Count(), 1u);
    EXPECT_EQ(Scene().GetObjects().At(0), node);
}

TEST_F(NodeBlocksTest, AnUnknownComponentWordLetsItsBlockEndTheNodeEarly) {
    // The unknown word is passed over but its block is not: name "b" is read as the node's own,
    // and the brace after it closes the node. Name "c" and the transformation then fall outside.
    CGfxNode* node =
        Run("odd", "node { name \"a\" widget { name \"b\" } name \"c\" transformation { } }");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetName(), "b");
    EXPECT_EQ(node->GetSlot(0), nullptr);
}

TEST_F(NodeBlocksTest, ANodeKeywordWithoutABlockBuildsNothingAndEatsOneToken) {
    CGfxNode* node = Run("none", "node fogcolor 0.5 0.5 0.5 1 node { name \"real\" }");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetName(), "real");
    // "fogcolor" went as the node's block; its numbers were skipped one by one.
    EXPECT_EQ(Scene().GetEnvironment().GetFogColor().r, 0.0f);
}

TEST_F(NodeBlocksTest, NodesNestedDeeperThanTheLimitAreSkippedWhole) {
    std::string text;
    // Two levels beyond the limit, so the skipped part itself contains a nested block. If its
    // braces were miscounted, the node "after" would not end up at the top level.
    const int levels = kMostNodeDepth + 2;
    for (int i = 0; i < levels; ++i) {
        text += "node { name \"n" + std::to_string(i) + "\" ";
    }
    for (int i = 0; i < levels; ++i) {
        text += "} ";
    }
    text += "node { name \"after\" }";
    Run("deep", text);
    CGfxNode* top = Named("n0");
    ASSERT_NE(top, nullptr);
    // Counting starts with the top node itself, so the deepest node built stands at exactly the
    // limit.
    int depth = 1;
    for (CGfxNode* node = top; node->GetFirstChild(); node = node->GetFirstChild()) {
        ++depth;
    }
    EXPECT_EQ(depth, kMostNodeDepth);
    EXPECT_NE(Named("after"), nullptr);
}

TEST_F(NodeBlocksTest, AnObjectPlacesTheNodeItsScriptBuiltAndKeepsThePlacement) {
    // The object block looks its script up by name, so the script must be cached before the level
    // runs.
    CacheScript("crate", "node { name \"crate\" transformation { } }");
    Run("level", "object { script crate translation 1 2 3 scale 2 2 2 rotation 0.5 0 0 }");
    CGfxNode* crate = Named("crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetSecondName(), "crate");
    auto* placement = dynamic_cast<CGfxTransformOnly*>(crate->GetSlot(0));
    ASSERT_NE(placement, nullptr);
    CGfxVector position;
    placement->GetPosition(position);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.z, 3.0f);
    // The entries do two things: they set the current placement, read above, and are also stored
    // as the kept position, scale and rotation.
    EXPECT_EQ(placement->GetKeptPosition().y, 2.0f);
    EXPECT_EQ(placement->GetKeptScale().x, 2.0f);
    float yaw = 0;
    float pitch = 0;
    float roll = 0;
    placement->GetKeptRotation(yaw, pitch, roll);
    EXPECT_EQ(yaw, 0.5f);
}

TEST_F(NodeBlocksTest, ObjectEntriesWithoutANodeStillReadTheirArguments) {
    // This script builds no node, so the object still has nothing to place after running it.
    CacheScript("empty", "fogcolor 0 0 0 1");
    CacheScript("ball", "node { name \"ball\" }");
    // Entries with nothing to act on must still consume their numbers and blocks. Otherwise the
    // leftovers would be read as entries, and the viewdist after the block might never be reached;
    // its 123 is checked last.
    Run("level",
        "object { translation 9 9 9 transformation { matrix 1 0 0 0 1 0 0 0 1 4 4 4 }"
        " script empty scale 3 3 3 script ball rotation 1 2 3 addname \"x\" transformation { } }"
        " viewdist 123");
    CGfxNode* ball = Named("ball");
    ASSERT_NE(ball, nullptr);
    // The ball has no placement of its own until the last entry gives it one.
    auto* placement = dynamic_cast<CGfxTransformation*>(ball->GetSlot(0));
    ASSERT_NE(placement, nullptr);
    CGfxVector position;
    placement->GetPosition(position);
    // Neither the 9 nor the 4 given before the ball existed may be carried over to it.
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(Scene().GetEnvironment().GetViewDistance(), 123.0f);
}

TEST_F(NodeBlocksTest, EnvironmentAndCameraKeywordsSetTheSceneAndTheFirstCamera) {
    // The keywords follow one another with no separator, so each must take exactly its own count:
    // four, four, one and three numbers. The values within a colour differ, so that swapped
    // channels would show.
    Run("weather",
        "fogcolor 0.1 0.2 0.3 0.4 ambient 0.5 0.6 0.7 0.8 viewdist 640 camerapos 1 2 3\n");
    const CGfxEnvironment& environment = Scene().GetEnvironment();
    EXPECT_FLOAT_EQ(environment.GetFogColor().g, 0.2f);
    EXPECT_FLOAT_EQ(environment.GetFogColor().a, 0.4f);
    EXPECT_FLOAT_EQ(environment.GetAmbientColor().r, 0.5f);
    EXPECT_FLOAT_EQ(environment.GetViewDistance(), 640.0f);
    float x = 0;
    float y = 0;
    float z = 0;
    // The camera position goes to the engine's first camera rather than to the environment.
    m_engine.GetCameras()->GetPosition(x, y, z);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(z, 3.0f);
}

}  // namespace
