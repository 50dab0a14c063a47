// Campaign levels rendered headless on llvmpipe from the assembled data tree: the land fades
// into the level's fog with distance, under a sky drawn behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/engine_time.h"
#include "foundation/gfx_script.h"
#include "game/combat/combat_host.h"
#include "game/session/player_state.h"
#include "game/stage/difficulty.h"
#include "gfx/level/camera_path.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/scene.h"
#include "tests/game/combat/quiet_combat_host.h"
#include "tests/support/captured_messages.h"
#include "tests/support/gl_engine_fixture.h"

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;

class CampaignPixelTest : public DemoDataGlFixture {
protected:
    void SetUp() override {
        ResetEngineTime();
        ASSERT_NO_FATAL_FAILURE(OpenOnDemoData("campaign pixel test", kWidth, kHeight));
        SetCurrentDifficulty(1);
    }
    void TearDown() override {
        m_engine.GetScene()->Reset();
        m_engine.GetScene()->FlushDeletions();
        DemoDataGlFixture::TearDown();
    }
};

float DistanceTo(const uint8_t* pixel, const CGfxColor& colour) {
    const float dr = float(pixel[0]) - colour.r * 255;
    const float dg = float(pixel[1]) - colour.g * 255;
    const float db = float(pixel[2]) - colour.b * 255;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// Renders a level from a third of its path twice, with and without its sky: the pixels both
// frames share are the land. The land in the upper rows (far away) lies nearer the fog colour
// than the land in the lowest rows (close by), and the sky is no flat colour.
TEST_F(CampaignPixelTest, DistantLandFadesIntoTheFogUnderASky) {
    CGfxScript startUp;
    startUp.ProcessScript("fx");
    CPlayerState player;
    QuietCombatHost host(player);
    const ScopedSceneHost hosting(*m_engine.GetScene(), host);
    m_engine.switchWeather = false;
    for (const char* level : {"forest1", "swamp1"}) {
        SCOPED_TRACE(level);
        player.LoadLevel(level, false);
        ASSERT_TRUE(CapturedMessages::Texts().empty()) << CapturedMessages::Texts().front();
        CGfxCameraPath& path = *player.GetPathHolder().GetPath();
        CGfxCamera* camera = m_engine.GetCameras();
        camera->SetActive(true);
        path.PlaceCamera(0.3f * path.GetEndTime(), 0, 0, camera);
        const platform::Image withSky = RenderFrame();
        m_engine.switchSkydome = false;
        const platform::Image withoutSky = RenderFrame();
        m_engine.switchSkydome = true;

        const CGfxColor fog = m_engine.GetScene()->GetEnvironment().GetFogColor();
        std::vector<float> rowDistance(kHeight, 0);
        std::vector<int> rowLand(kHeight, 0);
        int skyPixels = 0;
        float skyLow = 1e9f, skyHigh = 0;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const uint8_t* a = withSky.At(x, y);
                const uint8_t* b = withoutSky.At(x, y);
                const bool land =
                    std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 6;
                if (land) {
                    rowDistance[y] += DistanceTo(a, fog);
                    ++rowLand[y];
                } else {
                    ++skyPixels;
                    const float brightness = float(a[0] + a[1] + a[2]);
                    skyLow = std::min(skyLow, brightness);
                    skyHigh = std::max(skyHigh, brightness);
                }
            }
        }
        // The land's rows from the top down: the first quarter is far, the last quarter near.
        std::vector<uint32_t> landRows;
        for (uint32_t y = 0; y < kHeight; ++y) {
            if (rowLand[y] > int(kWidth / 2)) {
                landRows.push_back(y);
            }
        }
        ASSERT_GT(landRows.size(), kHeight / 4) << "the land fills much of the view";
        ASSERT_GT(skyPixels, int(kWidth * kHeight / 20)) << "the sky shows above the land";
        EXPECT_GT(skyHigh - skyLow, 20.0f) << "the sky has a gradient or clouds";
        auto mean = [&](size_t from, size_t to) {
            float sum = 0;
            int count = 0;
            for (size_t i = from; i < to; ++i) {
                sum += rowDistance[landRows[i]];
                count += rowLand[landRows[i]];
            }
            return sum / float(std::max(count, 1));
        };
        const size_t quarter = landRows.size() / 4;
        const float far = mean(0, quarter);
        const float near = mean(landRows.size() - quarter, landRows.size());
        EXPECT_LT(far, 0.75f * near) << "far " << far << ", near " << near;
    }
}

}  // namespace
