// The load-progress bar on the GL device while the demo level is really being built.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/gfx_script.h"
#include "game/stage/stage_load_progress.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/octree.h"
#include "tests/support/gl_engine_fixture.h"

namespace {

constexpr uint32_t kWidth = 200;
constexpr uint32_t kHeight = 120;

// After each frame the progress draws, where the bar's lit pixels end in a row through its middle.
class MeasuredProgress : public CStageLoadProgress {
public:
    MeasuredProgress(const char* name, std::function<platform::Image()> read)
        : CStageLoadProgress(name), m_read(std::move(read)) {}
    void OnProgress(uint32_t position, uint32_t size) override {
        const int before = GetLastPercentage();
        CStageLoadProgress::OnProgress(position, size);
        // An unchanged percentage draws no frame, so there would be nothing new to measure.
        if (GetLastPercentage() == before) {
            return;
        }
        const platform::Image frame = m_read();
        // 120 * 0.575 is row 69.
        const uint32_t row = uint32_t(kHeight * 0.575f);
        int end = -1;
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint8_t* p = frame.At(x, row);
            // The threshold on the colour sum separates the bar from a nearly black background.
            // The last lit pixel wins, so end is one past it, and it stays -1 if the row is dark.
            if (p[0] + p[1] + p[2] > 60) {
                end = int(x) + 1;
            }
        }
        percentages.push_back(GetLastPercentage());
        ends.push_back(end);
    }
    std::vector<int> percentages;
    std::vector<int> ends;

private:
    std::function<platform::Image()> m_read;
};

class StagePixelTest : public DemoDataGlFixture {
protected:
    void SetUp() override {
        // A failed ASSERT only leaves the function it stands in. The wrapper makes such a failure
        // end SetUp too.
        ASSERT_NO_FATAL_FAILURE(OpenOnDemoData("stage pixel test", kWidth, kHeight));
    }
};

}  // namespace

TEST_F(StagePixelTest, TheBarGrowsWhileTheDemoLevelIsBuilt) {
    CGfxScript script;
    script.ProcessScript("gui");
    // The engine's camera is off while the bar is drawn, as it is when a stage loads a level.
    m_engine.GetCameras()->SetActive(false);
    MeasuredProgress progress("demolevel", [this] { return ReadFrame(); });
    std::unique_ptr<CGfxOctree> octree(progress.Load());
    ASSERT_TRUE(octree);
    ASSERT_GT(progress.percentages.size(), 10u) << "the bar moves in many steps";
    EXPECT_EQ(progress.percentages.back(), 100);
    for (size_t i = 0; i < progress.percentages.size(); ++i) {
        const int percent = progress.percentages[i];
        // The bar starts at 0.125 of the width and is 0.0075 of it per percent.
        const float expected = kWidth * (0.125f + percent * 0.0075f);
        // One percent is 200 * 0.0075 = 1.5 pixels, so the first steps are too narrow to measure
        // reliably. At 50 percent the end is expected at 200 * (0.125 + 0.375) = 100.
        if (percent >= 2) {
            EXPECT_NEAR(progress.ends[i], expected, 2.0f) << percent << "%";
        }
        // Holds from the first step on, including the narrow ones left out above: the bar may
        // stand still but never shrink.
        if (i > 0) {
            EXPECT_GE(progress.ends[i], progress.ends[i - 1]) << percent << "%";
        }
    }
}
