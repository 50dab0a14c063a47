// The screens a player sees most, rendered through the game object on the GL device from the
// assembled data tree at 640x480, with a fake clock and fixed random numbers, and compared with
// their golden pictures: the main menu over its background level, a level loading after its item
// was chosen, the level in play with its HUD, and the statistics screen after that level is lost.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "foundation/gfx_script.h"
#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "game/files/game_settings.h"
#include "game/play/level_statistics.h"
#include "game/screens/main_stage.h"
#include "game/stage/difficulty.h"
#include "game/stage/game_clock.h"
#include "gfx/2d/font.h"
#include "gfx/gui/gui_widget.h"
#include "gfx/scene/scene.h"
#include "platform/classlib/crt_rand.h"
#include "tests/support/captured_messages.h"
#include "tests/support/fake_clock.h"
#include "tests/support/gl_engine_fixture.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
// The program's frames at 50 frames per second.
constexpr uint32_t kFrameMillis = 20;
// Waits and rides go on at 10 frames per second, which the game takes as a slow machine.
constexpr uint32_t kLongFrameMillis = 100;

class GoldenScreensTest : public GlEngineFixture {
protected:
    void SetUp() override {
        CGameClock::Reset();
        FreeCachedScripts();
        platform::SRand(1);
        SetCurrentDifficulty(1);
        m_previous = std::filesystem::current_path();
        // The profiles and the settings are read from and written to the working directory.
        std::filesystem::current_path(m_dir.Path());
        MountGlobalFolder(FARROWDALE_DATA_DIR);
        CapturedMessages::Clear();
        ASSERT_NO_FATAL_FAILURE(OpenDevice("golden screens", kWidth, kHeight));
        {
            // The settings of a first start, on the smallest screen.
            CGameSettings settings(false);
            settings.m_resolution = 0;
        }
        CGfxScript startUp;
        for (const char* name : {"fx", "gui", "unreal_font"}) {
            startUp.ProcessScript(name);
        }
        m_font.reset(startUp.TakeFont());
        CGuiWidget::SetDefaultFont(m_font.get());
        m_game = std::make_unique<CMainStage>(false);
    }
    void TearDown() override {
        m_game.reset();
        m_engine.GetScene()->Reset();
        m_engine.GetScene()->FlushDeletions();
        CGuiWidget::SetDefaultFont(nullptr);
        m_font.reset();
        GlEngineFixture::TearDown();
        FreeCachedScripts();
        MountGlobalFolder(CString(m_dir.Path()));
        std::filesystem::current_path(m_previous);
        CGameClock::Reset();
    }

    // The program's frames of the given length with the cursor resting in the middle, the last
    // one read back.
    platform::Image Frames(int count, uint32_t millis = kFrameMillis) {
        for (int i = 0; i < count; ++i) {
            m_clock.Advance(millis);
            m_game->OnCursor(0.5f, 0.5f, 0, 0);
            m_game->OnFrame();
            m_engine.RenderFrame();
        }
        return ReadFrame();
    }

    FakeClock m_clock{100000};
    TempDir m_dir;
    std::filesystem::path m_previous;
    std::unique_ptr<CGfxFont> m_font;
    std::unique_ptr<CMainStage> m_game;
};

TEST_F(GoldenScreensTest, TheMainMenuALevelInPlayAndItsStatistics) {
    const platform::Image menu = Frames(25);
    ASSERT_TRUE(CapturedMessages::Texts().empty()) << CapturedMessages::Texts().front();
    ExpectLooksLikeGolden(menu, "tests/game/golden/main_menu.png");

    // The level starts from its item on the level choice; the last frame the load drew shows
    // the progress over the HUD, and nothing of the choice, which goes only after the key.
    m_game->CreatePlayer("Ann");
    m_game->ShowScreen(CMainStage::kScreenFirstWorld);
    Frames(1);
    m_game->OnKeyDown(13, 13);
    ASSERT_EQ(m_game->GetScreen(), nullptr);
    ExpectLooksLikeGolden(ReadFrame(), "tests/game/golden/level_loading.png");
    Frames(1);
    ASSERT_TRUE(CapturedMessages::Texts().empty()) << CapturedMessages::Texts().front();
    for (int i = 0; i < 100 && !m_game->m_running; ++i) {
        Frames(1, kLongFrameMillis);
    }
    ASSERT_TRUE(m_game->m_running) << "the countdown ends";
    const platform::Image play = Frames(30, kLongFrameMillis);
    ExpectLooksLikeGolden(play, "tests/game/golden/level_hud.png");

    m_game->ChangeEnergy(-m_game->GetEnergy());
    const CLevelStatistics* statistics = CLevelStatistics::GetCurrent();
    ASSERT_NE(statistics, nullptr);
    for (int i = 0; i < 100 && !statistics->IsShown(); ++i) {
        Frames(1, kLongFrameMillis);
    }
    ASSERT_TRUE(statistics->IsShown()) << "the lost level ends on its statistics";
    ExpectLooksLikeGolden(Frames(5), "tests/game/golden/level_statistics.png");
}

}  // namespace
