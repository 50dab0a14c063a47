// The transformation components: their script block, setters with the kept values, world boxes.
#include "gfx/scene/transformation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/gfx_script.h"
#include "foundation/script_cache.h"
#include "gfx/scene/node.h"
#include "tests/support/cached_script.h"

namespace {

// Reads the component's block from a script whose first token is the block.
class BlockReader : public CGfxScript {
public:
    explicit BlockReader(CGfxComponent& component) : m_component(component) {}
    // The component reads its block from this same script object. Returning true reports the word
    // as handled; other words are left to the base class.
    bool OnKeyword(const CGfxString& word) override {
        if (word == "component") {
            m_component.ReadScript(*this);
            return true;
        }
        return false;
    }

private:
    CGfxComponent& m_component;
};

// Every call caches its text under the same name, so the cache is emptied first to keep an earlier
// text from being read again, and afterwards to leave nothing for other tests.
void Read(CGfxComponent& component, const std::string& text) {
    FreeCachedScripts();
    CacheScript("block", "component " + text);
    BlockReader reader(component);
    reader.ProcessScript("block");
    FreeCachedScripts();
}

TEST(TransformationTest, TheMatrixStatementSetsTheBaseUnderScaleRotationAndPosition) {
    CGfxTransformOnly placement;
    // The first nine numbers are the identity axes and the last three the offset.
    Read(placement, "{ matrix 1 0 0 0 1 0 0 0 1 10 20 30 }");
    CGfxVector origin = placement.GetTransform()->TransformPoint(CGfxVector());
    EXPECT_EQ(origin.x, 10.0f);
    EXPECT_EQ(origin.y, 20.0f);
    EXPECT_EQ(origin.z, 30.0f);
    // The base moves before the scale: scale 2 doubles the base's offset too.
    placement.SetScale(CGfxVector(2, 2, 2), false);
    origin = placement.GetTransform()->TransformPoint(CGfxVector());
    EXPECT_EQ(origin.x, 20.0f);
    // Position is applied after the scale: 10 * 2 + 1 = 21. The other order would give 22.
    placement.SetPosition(CGfxVector(1, 0, 0), false);
    origin = placement.GetTransform()->TransformPoint(CGfxVector());
    EXPECT_EQ(origin.x, 21.0f);
}

TEST(TransformationTest, ABlockWithoutMatrixLeavesTheIdentityAndOtherWordsAreSkipped) {
    CGfxTransformOnly placement;
    // Set before reading to show that the block resets the placement: had it survived, x would
    // come out as 6. The skipped "scale 3" likewise leaves the point unscaled.
    placement.SetPosition(CGfxVector(5, 5, 5), false);
    Read(placement, "{ scale 3 nonsense }");
    const CGfxVector p = placement.GetTransform()->TransformPoint(CGfxVector(1, 2, 3));
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 3.0f);
}

// The flag decides whether a setter also updates the kept value. Position ends at 4 while the kept
// one stays at 1 from the first call, and the kept scale is still its initial 1.
TEST(TransformationTest, SettersKeepTheirValuesOnlyWhenAsked) {
    CGfxTransformation placement;
    placement.SetPosition(CGfxVector(1, 2, 3), true);
    placement.SetPosition(CGfxVector(4, 5, 6), false);
    placement.SetScale(CGfxVector(2, 2, 2), false);
    placement.SetRotation(0.5f, 0.25f, 0.125f, true);
    CGfxVector position;
    placement.GetPosition(position);
    EXPECT_EQ(position.x, 4.0f);
    EXPECT_EQ(placement.GetKeptPosition().x, 1.0f);
    EXPECT_EQ(placement.GetKeptScale().x, 1.0f);
    float yaw = 0;
    float pitch = 0;
    float roll = 0;
    placement.GetKeptRotation(yaw, pitch, roll);
    EXPECT_EQ(yaw, 0.5f);
    EXPECT_EQ(roll, 0.125f);
    placement.GetRotation(yaw, pitch, roll);
    EXPECT_EQ(pitch, 0.25f);
}

TEST(TransformationTest, WithoutGeometryTheWorldBoxIsThePlacedOrigin) {
    CGfxNode node;
    auto* placement = new CGfxTransformation;
    node.AddComponent(placement);
    placement->SetPosition(CGfxVector(7, 8, 9), false);
    // The local box is empty, yet the world box is not left unset: it shrinks to the single point
    // (7, 8, 9), so min and max both give the position.
    EXPECT_TRUE(placement->GetLocalBox().empty);
    const CGfxBox& world = placement->GetWorldBox();
    EXPECT_EQ(world.min.x, 7.0f);
    EXPECT_EQ(world.max.z, 9.0f);
}

}  // namespace
