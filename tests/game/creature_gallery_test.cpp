// The campaign's creatures and powerups up close, rendered headless on llvmpipe from the
// assembled data tree at the first start's low texture depth, each in a row in front of the
// camera over the first level, and compared with their golden pictures. A creature wears its
// kind's skin (markings, a face, eyes with pupils) and a coin, a flask, a gem or a scroll keeps
// its shape at arm's length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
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
#include "tests/support/cached_script.h"
#include "tests/support/captured_messages.h"
#include "tests/support/fake_clock.h"
#include "tests/support/gl_engine_fixture.h"
#include "tests/support/golden_image.h"

namespace {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;

class CreatureGalleryTest : public DemoDataGlFixture {
protected:
    void SetUp() override {
        ResetEngineTime();
        ASSERT_NO_FATAL_FAILURE(OpenOnDemoData("creature gallery", kWidth, kHeight));
        Display().SetTextureDepthHigh(0);
        SetCurrentDifficulty(1);
        m_engine.GetScene()->SetHost(&m_host);
        CGfxScript startUp;
        startUp.ProcessScript("fx");
        m_engine.switchWeather = false;
        m_player.LoadLevel("forest1", false);
        ASSERT_TRUE(CapturedMessages::Texts().empty()) << CapturedMessages::Texts().front();
    }
    void TearDown() override {
        m_engine.GetScene()->Reset();
        m_engine.GetScene()->FlushDeletions();
        m_engine.GetScene()->SetHost(nullptr);
        DemoDataGlFixture::TearDown();
    }

    // The view from the given share of the level's path, without and then with the objects
    // standing side by side at the distance in front of the camera, each turned towards it.
    struct Views {
        platform::Image empty;
        platform::Image row;
    };
    Views Row(const char* name, float along, const std::vector<const char*>& scripts,
              float distance, float spacing) {
        CGfxCameraPath& path = *m_player.GetPathHolder().GetPath();
        CGfxCamera* camera = m_engine.GetCameras();
        camera->SetActive(true);
        path.PlaceCamera(along * path.GetEndTime(), 0, 0, camera);
        camera->Update();
        Views views;
        views.empty = RenderFrame();
        const CGfxVector eye = *camera->GetPositionVector();
        CGfxVector forward = camera->GetForward();
        forward.y = 0;
        forward.Normalize();
        const CGfxVector side(forward.z, 0, -forward.x);
        std::ostringstream text;
        const float width = spacing * float(scripts.size() - 1);
        for (size_t i = 0; i < scripts.size(); ++i) {
            const CGfxVector at = eye + forward * distance +
                                  side * (spacing * float(i) - width / 2) +
                                  CGfxVector(0, -distance * 0.15f, 0);
            const double yaw = std::atan2(at.x - eye.x, at.z - eye.z);
            text << "object\n{\n\tscript \"" << scripts[i] << "\"\n\ttranslation " << at.x << " "
                 << at.y << " " << at.z << "\n\trotation " << yaw << " 0 0\n}\n";
        }
        CacheScript(name, text.str());
        CGfxScript gallery;
        gallery.ProcessScript(name);
        EXPECT_TRUE(CapturedMessages::Texts().empty()) << CapturedMessages::Texts().front();
        views.row = RenderFrame();
        return views;
    }

    // The level's own creatures stand still on a clock that does not run.
    FakeClock m_clock{100000};
    CPlayerState m_player;
    QuietCombatHost m_host{m_player};
};

// Distinct colours, each channel in steps of 16, among the pixels of the middle third of the
// frame that the row changed.
size_t ColoursOfTheRow(const platform::Image& row, const platform::Image& empty) {
    std::set<uint32_t> colours;
    for (uint32_t y = kHeight / 3; y < 2 * kHeight / 3; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint8_t* a = row.At(x, y);
            const uint8_t* b = empty.At(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30) {
                colours.insert(uint32_t(a[0] / 16) << 8 | uint32_t(a[1] / 16) << 4 | a[2] / 16);
            }
        }
    }
    return colours.size();
}

TEST_F(CreatureGalleryTest, CreaturesWearTheirSkinsAndPowerupsKeepTheirShapeUpClose) {
    const Views creatures =
        Row("gallery_creatures", 0.25f,
            {"bug01", "bugw02", "bat", "rat", "raven", "spider02", "goblin01", "wizard01"}, 70, 22);
    ExpectLooksLikeGolden(creatures.row, "tests/game/golden/creatures.png");
    // Shaded, marked and eyed, a row of creatures shows far more colours than their few body
    // colours (flat, unmarked bodies show about 30).
    EXPECT_GT(ColoursOfTheRow(creatures.row, creatures.empty), 120u);

    const Views powerups = Row("gallery_powerups", 0.45f,
                               {"goldcoin", "silvercoin", "potion01", "potion02", "manabig01",
                                "manasmall01", "potion_spell_red"},
                               40, 14);
    ExpectLooksLikeGolden(powerups.row, "tests/game/golden/powerups.png");
    EXPECT_GT(ColoursOfTheRow(powerups.row, powerups.empty), 120u);
}

}  // namespace
