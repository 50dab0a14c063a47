// The demo level from two places on its camera path, rendered headless on the GL device from the
// assembled data tree and compared with golden images.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/generators/ldr_packer.h"
#include "foundation/gfx_script.h"
#include "gfx/level/camera_path.h"
#include "gfx/level/skydome.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"
#include "tests/support/captured_messages.h"
#include "tests/support/gl_engine_fixture.h"
#include "tests/support/golden_image.h"

namespace {

constexpr uint32_t kWidth = 200;
constexpr uint32_t kHeight = 120;

class LevelPixelTest : public DemoDataGlFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenOnDemoData("level pixel test", kWidth, kHeight));
    }
};

// Pixels of the frame that are not the clear colour.
size_t DrawnPixels(const platform::Image& frame) {
    size_t drawn = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 4) {
        drawn += frame.pixels[i] + frame.pixels[i + 1] + frame.pixels[i + 2] > 0;
    }
    return drawn;
}

TEST_F(LevelPixelTest, TheDemoLevelFromTwoPlacesOnItsPath) {
    CGfxScript script;
    // As at start-up: the effect textures (the snow's among them) are described first.
    script.ProcessScript("fx");
    script.ProcessScript("demolevel");
    ASSERT_TRUE(CapturedMessages::Texts().empty()) << CapturedMessages::Texts().front();
    CGfxScene& scene = *m_engine.GetScene();
    ASSERT_NE(scene.GetOctree(), nullptr);
    ASSERT_NE(scene.GetSkydome(), nullptr);
    // The snow is random; the pictures are of the ground and the sky.
    m_engine.switchWeather = false;

    CGfxCameraPath path;
    ASSERT_TRUE(path.Load("demolevel"));
    ASSERT_TRUE(path.Build());
    CGfxCamera* camera = m_engine.GetCameras();
    camera->SetActive(true);
    const float places[2] = {0.1f, 0.6f};
    for (int i = 0; i < 2; ++i) {
        path.PlaceCamera(places[i] * path.GetEndTime(), 0, 0, camera);
        const platform::Image frame = RenderFrame();
        EXPECT_EQ(DrawnPixels(frame), size_t(kWidth) * kHeight) << "the sky fills the background";
        EXPECT_GT(scene.GetNodesConsidered(), 0u);
        EXPECT_LT(scene.GetNodesConsidered(), 36u) << "the octree culls part of the level";
        // At most one pixel in a hundred may differ.
        ExpectMatchesGolden(frame, "demolevel_" + std::to_string(i) + ".png", 3,
                            frame.pixels.size() / 4 / 100);
    }
}

}  // namespace
