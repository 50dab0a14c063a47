// Levels loaded through the stage: new loads, restarts and the octree behind the progress bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/generators/oct_writer.h"
#include "foundation/script_cache.h"
#include "game/stage/stage.h"
#include "game/stage/stage_load_progress.h"
#include "gfx/2d/2d_sprite.h"
#include "gfx/2d/2d_text.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"
#include "tests/foundation/ldr_test_fixture.h"
#include "tests/gfx/recording_fixture.h"
#include "tests/support/cached_script.h"

namespace {

// Notes whether the engine's first camera was on whenever a level script's word arrived.
class WatchingStage : public CStage {
public:
    // Takes the word "watch" for itself and hands every other word to CStage, so a level script
    // can place probes between its real commands.
    bool OnKeyword(const CGfxString& word) override {
        if (word == CGfxString("watch")) {
            cameraOn.push_back(CGfxEngine::Get()->GetCameras()->IsActive());
            return true;
        }
        return CStage::OnKeyword(word);
    }
    std::vector<bool> cameraOn;
};

// The display's state at every progress call: whether its three elements are listed, the bar's
// width and the number's text.
class WatchingProgress : public CStageLoadProgress {
public:
    using CStageLoadProgress::CStageLoadProgress;
    // The base class goes first, so the recorded width and text are those after the update. An
    // entry is added for every call, including one that draws no frame.
    void OnProgress(uint32_t position, uint32_t size) override {
        CStageLoadProgress::OnProgress(position, size);
        float w = 0, h = 0;
        GetBar()->GetSize(w, h);
        widths.push_back(w);
        numbers.push_back(GetNumber()->GetText());
    }
    std::vector<float> widths;
    std::vector<std::string> numbers;
};

// The smallest level with a full first split: one surface and a root whose eight children are
// leaves. Loading it takes nine steps and puts eight objects into the scene.
CLdrOctLevel EightLeaves() {
    CLdrOctLevel level;
    level.surfaces = {"a"};
    level.edge = 64;
    level.root.hasChildren = true;
    for (auto& child : level.root.children) {
        child = std::make_unique<CLdrOctNode>();
    }
    return level;
}

// Runs stages on a recording device over a written data tree. SetUp supplies the configuration
// that a stage reads when it is made. A test that writes more files mounts the tree again before
// loading them.
class StageLevelTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        m_tree.Write("config.scriptt", "pathspeed 2\n");
        m_tree.Mount();
    }
    void TearDown() override { FreeCachedScripts(); }
    CGfxScene& Scene() { return *m_engine.GetScene(); }
    // Counts the frames since the last call: TakeCalls hands over the recorded device calls and
    // leaves the record empty.
    size_t Presents() {
        const std::vector<std::string> calls = TakeCalls();
        return size_t(std::count(calls.begin(), calls.end(), "Present()"));
    }
    // Compares addresses, so an equal-looking element of another display doesn't count.
    bool Listed(const CGfx2DElement* element) {
        const auto& list = Scene().Get2DElements();
        return std::find(list.begin(), list.end(), element) != list.end();
    }

    LdrTree m_tree;
};

}  // namespace

TEST_F(StageLevelTest, ANewLevelSetsItsSpeedsNameAndViewDistance) {
    m_tree.Write("level.oct", WriteOctLevel(EightLeaves()));
    // The two probes stand around the octree load, so they show that the camera is off from the
    // script's first word to its last.
    m_tree.Write("castle.scriptt",
                 "watch\nattachoctree \"level\"\npathspeed 3\nviewdist 1000\nwatch\n");
    m_tree.Write("castleRestart.scriptt", "watch\npathspeed 5\nviewdist 10\n");
    m_tree.Mount();
    WatchingStage stage;
    // The factor scales only what the scene uses. The level's own distance stays 1000 in the
    // holder, while the environment gets 1000 * 0.5 = 500.
    stage.GetPathHolder().viewDistanceFactor = 0.5f;
    stage.LoadLevel("castle", false);
    const CStagePathHolder& holder = stage.GetPathHolder();
    EXPECT_EQ(stage.cameraOn, (std::vector<bool>{false, false}));
    EXPECT_TRUE(m_engine.GetCameras()->IsActive());
    EXPECT_EQ(holder.maxPathSpeed, 9.0f);
    EXPECT_EQ(holder.minPathSpeed, 1.0f);
    EXPECT_EQ(holder.levelName, "castle");
    EXPECT_EQ(holder.levelViewDistance, 1000.0f);
    EXPECT_EQ(Scene().GetEnvironment().GetViewDistance(), 500.0f);
    // Kept to prove by address that the restart below reuses this octree and doesn't build an
    // equal one.
    CGfxOctree* octree = Scene().GetOctree();
    ASSERT_NE(octree, nullptr);
    EXPECT_EQ(Scene().GetObjects().Size(), 8u);

    // The same name again restarts: the restart script runs, octree, speeds and view distance stay.
    stage.LoadLevel("castle", false);
    // Two entries from the first load and one from the restart script, which shows that
    // castle.scriptt didn't run again.
    EXPECT_EQ(stage.cameraOn, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(m_engine.GetCameras()->IsActive());
    EXPECT_EQ(Scene().GetOctree(), octree);
    EXPECT_EQ(Scene().GetObjects().Size(), 8u) << "static level nodes stay";
    // The restart script's pathspeed sets the current speed, but the limits 1 and 9 come from the
    // first load's 3. Its viewdist 10 leaves the level's distance unchanged as well.
    EXPECT_EQ(holder.pathSpeed, 5.0f) << "the restart script ran";
    EXPECT_EQ(holder.maxPathSpeed, 9.0f);
    EXPECT_EQ(holder.levelViewDistance, 1000.0f);
}

// The second script attaches no octree, so any object, octree or name left from the first level
// would show up in the checks.
TEST_F(StageLevelTest, AnotherLevelStartsFromAnEmptySceneAndPath) {
    m_tree.Write("level.oct", WriteOctLevel(EightLeaves()));
    m_tree.Write("first.scriptt", "attachoctree \"level\"\n");
    m_tree.Write("second.scriptt", "viewdist 300\n");
    m_tree.Mount();
    CStage stage;
    stage.LoadLevel("first", true);
    ASSERT_EQ(Scene().GetObjects().Size(), 8u);
    stage.LoadLevel("second", true);
    EXPECT_EQ(Scene().GetObjects().Size(), 0u);
    EXPECT_EQ(Scene().GetOctree(), nullptr);
    EXPECT_EQ(stage.GetPathHolder().levelName, "second");
    EXPECT_EQ(Scene().GetEnvironment().GetViewDistance(), 300.0f);
}

TEST_F(StageLevelTest, TheProgressBarMovesWhileTheLevelIsBuilt) {
    // One surface and eight leaves: nine steps, so the bar shows 0, 11, 22, ... 88 and 100.
    m_tree.Write("level.oct", WriteOctLevel(EightLeaves()));
    m_tree.Mount();
    // Empties the record, so the frame count below covers only the load.
    TakeCalls();
    WatchingProgress progress("level");
    EXPECT_TRUE(Listed(progress.GetBar()));
    EXPECT_TRUE(Listed(progress.GetCaption()));
    EXPECT_TRUE(Listed(progress.GetNumber()));
    // -1 is no real percentage, so the first call counts as a change even at 0 and draws a frame.
    EXPECT_EQ(progress.GetLastPercentage(), -1);
    // Load returns a plain pointer that the caller owns.
    std::unique_ptr<CGfxOctree> octree(progress.Load());
    ASSERT_TRUE(octree);
    // Positions 0 to 9 of 9 give ten different whole percentages. They are truncated, so 8 of 9 is
    // 88 and not 89.
    EXPECT_EQ(Presents(), 10u) << "one frame per new whole percentage";
    EXPECT_EQ(progress.numbers, (std::vector<std::string>{"0", "11", "22", "33", "44", "55", "66",
                                                          "77", "88", "100"}));
    EXPECT_FLOAT_EQ(progress.widths.back(), 0.75f);
    EXPECT_EQ(progress.GetLastPercentage(), 100);
}

// The hook is called directly and Load isn't, so no level file by this name is needed.
TEST_F(StageLevelTest, ProgressHookTable) {
    WatchingProgress progress("none");
    TakeCalls();
    struct Case {
        uint32_t position, size;
        int percentage;
        size_t frames;
    };
    // The order of the rows matters, because a frame is drawn only if the percentage differs from
    // the row before. 9 of 1000 is still 0 and draws nothing. 1200 of 1000 is capped at 100, which
    // was already shown. 25 of 50 goes back to 50 and draws again. A size of 0 counts as complete,
    // with no division. The last row needs a product wider than 32 bits.
    const Case cases[] = {
        {0, 1000, 0, 1},
        {9, 1000, 0, 0},
        {10, 1000, 1, 1},
        {500, 1000, 50, 1},
        {1000, 1000, 100, 1},
        {1200, 1000, 100, 0},
        {25, 50, 50, 1},
        {49, 50, 98, 1},
        {50, 50, 100, 1},
        {0, 0, 100, 0},
        {0xFFFFFFFF, 0xFFFFFFFF, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CStageLoadProgress::Percentage(c.position, c.size), c.percentage)
            << c.position << " of " << c.size;
        progress.OnProgress(c.position, c.size);
        EXPECT_EQ(Presents(), c.frames) << c.position << " of " << c.size;
        EXPECT_EQ(progress.GetLastPercentage(), c.percentage);
    }
    progress.OnProgress(500, 1000);
    float w = 0, h = 0, uL, vT, uR, vB;
    progress.GetBar()->GetSize(w, h);
    progress.GetBar()->GetUV(uL, vT, uR, vB);
    // Half of the full width 0.75. The right texture edge moves to 0.5 along with it, so the
    // picture is uncovered and not squeezed.
    EXPECT_FLOAT_EQ(w, 0.375f);
    EXPECT_FLOAT_EQ(h, 0.15f);
    EXPECT_FLOAT_EQ(uR, 0.5f);
    EXPECT_FLOAT_EQ(vT, 0.4f);
    EXPECT_EQ(std::string(progress.GetNumber()->GetText()), "50");
}

TEST_F(StageLevelTest, AMissingOctreeShowsOneMessageAndTheDisplayGoes) {
    m_tree.Write("empty.scriptt", "attachoctree \"nowhere\"\n");
    m_tree.Mount();
    CStage stage;
    CapturedMessages::Clear();
    // The count is compared after the load, to show that the display has taken its elements out of
    // the scene again even though the load failed.
    const size_t before = Scene().Get2DElements().size();
    // LoadLevel returns normally without the file: the script ends and the scene has no octree.
    stage.LoadLevel("empty", true);
    // The tree has no picture for the bar either; only the level file's message counts here.
    std::vector<std::string> aboutTheLevel;
    for (const std::string& text : CapturedMessages::Texts()) {
        if (text.find(".oct") != std::string::npos) {
            aboutTheLevel.push_back(text);
        }
    }
    EXPECT_EQ(aboutTheLevel, std::vector<std::string>{"File not found: nowhere.oct"});
    EXPECT_EQ(Scene().Get2DElements().size(), before);
    EXPECT_EQ(Scene().GetOctree(), nullptr);
}
