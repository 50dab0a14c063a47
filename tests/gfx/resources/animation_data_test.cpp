/*
 * Checks how script text turns into sets of timed keyframe actions, and how two keyframe meshes
 * are blended into a third. The first fixture feeds text through the script cache and processor
 * and owns the set that comes back; the second builds a set directly from mesh files on disk. Both
 * need the keyword registration made in SetUp and undo it in TearDown.
 */
#include "gfx/resources/animation_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/gfx_script.h"
#include "foundation/script_cache.h"
#include "foundation/script_keywords.h"
#include "foundation/token_stream.h"
#include "gfx/effects/effect_keywords.h"
#include "gfx/resources/mesh.h"
#include "tests/gfx/resources/keyframe_fixture.h"
#include "tests/support/cached_script.h"

namespace {

// Sets are reference counted, so the pointer gives back its reference instead of deleting.
struct DataReleaser {
    void operator()(CGfxAnimationData* data) const { data->Release(); }
};
using DataPtr = std::unique_ptr<CGfxAnimationData, DataReleaser>;

class AnimationDataTest : public testing::Test {
protected:
    void SetUp() override {
        FreeCachedScripts();
        RegisterEffectKeywords();
    }
    void TearDown() override {
        UnregisterScriptKeyword("animationdata");
        FreeCachedScripts();
    }

    // Runs the script text and takes the set its last block built.
    static DataPtr Build(const std::string& text) {
        CacheScript("anim", text);
        CGfxScript script;
        script.ProcessScript("anim");
        return DataPtr(script.GetAnimationData());
    }
};

TEST_F(AnimationDataTest, RepeatedActionStatementsAppendKeysToThatActionOnly) {
    // The four numbers are action index, frame A, frame B and milliseconds.
    const DataPtr data = Build("animationdata { action 2 0 1 500 action 2 0 1 500 }");
    ASSERT_TRUE(data);
    const CGfxAnimationAction& action = data->GetAction(2);
    ASSERT_EQ(action.count, 2u);
    for (uint32_t j = 0; j < 2; ++j) {
        EXPECT_EQ(action.frameA[j], 0u);
        EXPECT_EQ(action.frameB[j], 1u);
        EXPECT_EQ(action.ms[j], 500u);
    }
    for (int32_t i = 0; i < 64; ++i) {
        if (i != 2) {
            EXPECT_EQ(data->GetAction(i).count, 0u) << i;
        }
    }
}

TEST_F(AnimationDataTest, NameIsLoweredAndOtherWordsAreSkipped) {
    // Unknown words and the stray 7 after the name must not end the block; 9.9 ms is truncated to
    // 9.
    const DataPtr data = Build("animationdata { colour 1 2 name Walk 7 action 0 1 1 9.9 }");
    ASSERT_TRUE(data);
    EXPECT_STREQ(data->GetName().GetName(), "walk");
    EXPECT_EQ(data->GetAction(0).count, 1u);
    EXPECT_EQ(data->GetAction(0).ms[0], 9u);
}

TEST_F(AnimationDataTest, NoBlockBuildsNothing) {
    // Without the opening brace the statement yields no set at all, not an empty one.
    EXPECT_FALSE(Build("animationdata action 0 0 1 100"));
}

TEST_F(AnimationDataTest, EndMarkerAndNegativeDurationsAreConvertedSafely) {
    // Frame -1 becomes the end marker, -40 ms is clamped to 0, and 1e12 ms to the largest signed
    // 32-bit value.
    const DataPtr data = Build("animationdata { action 1 -1 0 -40 action 1 0 0 1e12 }");
    ASSERT_TRUE(data);
    const CGfxAnimationAction& action = data->GetAction(1);
    ASSERT_EQ(action.count, 2u);
    EXPECT_EQ(action.frameA[0], CGfxAnimationAction::kEndOfAction);
    EXPECT_EQ(action.ms[0], 0u);
    EXPECT_EQ(action.ms[1], 2147483647u);
}

TEST_F(AnimationDataTest, ActionIndicesAndKeysBeyondTheTableAreRefused) {
    struct Case {
        int32_t action;
        bool kept;
    };
    const Case cases[] = {{-1, false}, {0, true}, {63, true}, {64, false}, {1000000, false}};
    CGfxAnimationData data;
    for (const Case& c : cases) {
        EXPECT_EQ(data.AddActionKey(c.action, 0, 1, 100), c.kept) << c.action;
    }
    // The table above already stored one key in action 0, so 63 more fill its 64 slots and the
    // next one is refused.
    for (uint32_t j = 1; j < 64; ++j) {
        EXPECT_TRUE(data.AddActionKey(0, 0, 1, 100));
    }
    EXPECT_FALSE(data.AddActionKey(0, 0, 1, 100));
    EXPECT_EQ(data.GetAction(0).count, 64u);
    // Reading an index outside 0..63 yields an empty action, so callers need no range check of
    // their own.
    EXPECT_EQ(data.GetAction(64).count, 0u);
    EXPECT_EQ(data.GetAction(-3).count, 0u);
}

TEST_F(AnimationDataTest, UntakenEarlierSetOfTheScriptIsNotLost) {
    // The leak checker of the test build reports the first set if it is dropped.
    const DataPtr data = Build("animationdata { name first } animationdata { name second }");
    ASSERT_TRUE(data);
    EXPECT_STREQ(data->GetName().GetName(), "second");
}

TEST(AnimationActionTest, TotalIsTheSumOfTheKeyDurations) {
    CGfxAnimationAction action;
    action.count = 2;
    action.ms[0] = 100;
    action.ms[1] = 300;
    EXPECT_EQ(action.GetTotal(), 400u);
}

}  // namespace

namespace {

// Gives k0 the id 0 and k1 the id 1. The target starts as k2, so a corner y of 12 means that no
// morph touched it.
class MorphTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterEffectKeywords();
        ASSERT_TRUE(data.AddFrame("k0"));
        ASSERT_TRUE(data.AddFrame("k1"));
        target.reset(CGfxMesh::LoadObjectFile("k2"));
        ASSERT_TRUE(target);
    }
    void TearDown() override { UnregisterScriptKeyword("animationdata"); }

    // Declared first, so the folder is mounted before SetUp loads from it.
    KeyframeFiles files;
    CGfxAnimationData data;
    std::unique_ptr<CGfxMesh> target;
};

TEST_F(MorphTest, BlendsFrameAByTAndFrameBByTheRest) {
    struct Case {
        float t;
        float y;
    };
    // Frame A (k0) has y 4, frame B (k1) y 8.
    for (const Case& c : {Case{1.0f, 4.0f}, Case{0.0f, 8.0f}, Case{0.25f, 7.0f}}) {
        // The result is t * A + (1 - t) * B: for t = 0.25 that is 0.25 * 4 + 0.75 * 8 = 7.
        data.Morph(target.get(), 0, 1, c.t);
        EXPECT_FLOAT_EQ(KeyframeFiles::CornerY(*target), c.y) << c.t;
    }
}

TEST_F(MorphTest, IdsBeyondTheKeyframesMorphNothing) {
    // Only ids 0 and 1 exist; one bad id on either side is enough to leave the target as it was.
    for (const auto& [a, b] : {std::pair{0u, 2u}, {2u, 0u}, {0xFFFFFFFFu, 1u}}) {
        data.Morph(target.get(), a, b, 0.5f);
        EXPECT_FLOAT_EQ(KeyframeFiles::CornerY(*target), 12.0f) << a << " " << b;
    }
}

TEST_F(MorphTest, RefusedKeyframesKeepTheirIdsAndMorphNothing) {
    // A refused keyframe still takes an id with a null mesh, so the numbers that actions use for
    // later frames don't shift.
    EXPECT_FALSE(data.AddFrame("missing"));
    EXPECT_EQ(CapturedMessages::Texts().size(), 1u);
    EXPECT_FALSE(data.AddFrame("quad")) << "four vertices where the poses have three";
    ASSERT_TRUE(data.AddFrame("k2"));
    ASSERT_EQ(data.GetFrameCount(), 5u);
    EXPECT_EQ(data.GetFrame(2), nullptr);
    EXPECT_EQ(data.GetFrame(3), nullptr);
    for (const auto& [a, b] : {std::pair{2u, 0u}, {0u, 3u}}) {
        data.Morph(target.get(), a, b, 0.5f);
        EXPECT_FLOAT_EQ(KeyframeFiles::CornerY(*target), 12.0f) << a << " " << b;
    }
    // k0 (y 4) blended half with k2 (y 12), which stayed id 4 after the two refusals.
    data.Morph(target.get(), 0, 4, 0.5f);
    EXPECT_FLOAT_EQ(KeyframeFiles::CornerY(*target), 8.0f);
}

TEST_F(MorphTest, FrameStatementsOfABlockLoadKeyframesInTheirOrder) {
    // The two names that load nothing hold ids 1 and 2, which puts the second good keyframe at id
    // 3.
    CacheScript("walk", "animationdata { frame \"k0\" frame missing frame 7 frame \"k1\" }");
    CGfxScript script;
    script.ProcessScript("walk");
    const DataPtr built(script.GetAnimationData());
    ASSERT_TRUE(built);
    ASSERT_EQ(built->GetFrameCount(), 4u);
    EXPECT_NE(built->GetFrame(0), nullptr);
    EXPECT_EQ(built->GetFrame(1), nullptr);
    EXPECT_EQ(built->GetFrame(2), nullptr);
    ASSERT_NE(built->GetFrame(3), nullptr);
    EXPECT_FLOAT_EQ(KeyframeFiles::CornerY(*built->GetFrame(3)), 8.0f);
}

}  // namespace
