// The screens a player sees most, rendered through the game object on the GL device from the
// assembled data tree at 640x480, with a fake clock and fixed random numbers, and compared with
// their golden pictures: the main menu over its background level, a level loading after its item
// was chosen, the level in play with its HUD (the mana orb full, then half empty), and the
// statistics screen after that level is lost. The frames are also measured: the menu's sky at the
// low texture depth against the same sky at the high one, each menu item's text against the scene
// behind it, and "Game over" on the red of a hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/gfx_script.h"
#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "game/files/game_settings.h"
#include "game/play/play_hud.h"
#include "game/screens/main_stage.h"
#include "game/session/level_statistics.h"
#include "game/stage/difficulty.h"
#include "game/stage/game_clock.h"
#include "gfx/2d/font.h"
#include "gfx/gui/gui_button.h"
#include "gfx/gui/gui_screen.h"
#include "gfx/gui/gui_widget.h"
#include "gfx/scene/scene.h"
#include "platform/classlib/crt_rand.h"
#include "tests/game/core/game_test_context.h"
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
        m_game = std::make_unique<CMainStage>(TestGameContext(), false);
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
    // The last frame drawn again at the same moment, as the given switch of the engine says.
    platform::Image Again(bool CGfxEngine::*engineSwitch, bool on) {
        const bool before = m_engine.*engineSwitch;
        m_engine.*engineSwitch = on;
        m_engine.RenderFrame();
        m_engine.*engineSwitch = before;
        return ReadFrame();
    }
    // Starts the first level from its item on the level choice and plays until the countdown is
    // over. The last frame the load drew shows the progress over the HUD, and nothing of the
    // choice, which goes only after the key.
    void StartFirstLevel() {
        m_game->CreatePlayer("Ann");
        m_game->ShowScreen(CMainStage::kScreenFirstWorld);
        Frames(1);
        m_game->OnKeyDown(13, 13);
        ASSERT_EQ(m_game->GetScreen(), nullptr);
        ExpectLooksLikeGolden(ReadFrame(), "tests/game/golden/level_loading.png");
        Frames(1);
        ASSERT_TRUE(CapturedMessages::Texts().empty()) << CapturedMessages::Texts().front();
        for (int i = 0; i < 100 && !m_game->IsRunning(); ++i) {
            Frames(1, kLongFrameMillis);
        }
        ASSERT_TRUE(m_game->IsRunning()) << "the countdown ends";
    }

    FakeClock m_clock{100000};
    TempDir m_dir;
    std::filesystem::path m_previous;
    std::unique_ptr<CGfxFont> m_font;
    std::unique_ptr<CMainStage> m_game;
};

// The relative luminance of an sRGB colour given as 0..1 values.
float Luminance(float r, float g, float b) {
    auto linear = [](float c) {
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

float ContrastRatio(float a, float b) {
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

int Distance(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST_F(GoldenScreensTest, TheMainMenu) {
    const platform::Image menu = Frames(25);
    ASSERT_TRUE(CapturedMessages::Texts().empty()) << CapturedMessages::Texts().front();
    ExpectLooksLikeGolden(menu, "tests/game/golden/main_menu.png");

    // The sky at the low texture depth (the first start's) shows the colours of the sky at the
    // high one: in every 8 x 8 block of pure sky the mean colours agree closely, so no blotch of
    // a hue the sky does not hold stands out where a pale gradient falls between the 4-bit steps.
    const platform::Image withoutSky = Again(&CGfxEngine::switchSkydome, false);
    Display().SetTextureDepthHigh(1);
    const platform::Image high = Again(&CGfxEngine::switchSkydome, true);
    Display().SetTextureDepthHigh(0);
    const platform::Image low = Again(&CGfxEngine::switchSkydome, true);
    constexpr uint32_t kBlock = 8;
    int skyBlocks = 0;
    int worst = 0;
    for (uint32_t by = 0; by + kBlock <= kHeight; by += kBlock) {
        for (uint32_t bx = 0; bx + kBlock <= kWidth; bx += kBlock) {
            int sumLow[3] = {0, 0, 0};
            int sumHigh[3] = {0, 0, 0};
            bool sky = true;
            for (uint32_t y = by; y < by + kBlock && sky; ++y) {
                for (uint32_t x = bx; x < bx + kBlock && sky; ++x) {
                    sky = Distance(low.At(x, y), withoutSky.At(x, y)) > 30 &&
                          Distance(high.At(x, y), withoutSky.At(x, y)) > 30;
                    for (int c = 0; c < 3; ++c) {
                        sumLow[c] += low.At(x, y)[c];
                        sumHigh[c] += high.At(x, y)[c];
                    }
                }
            }
            if (!sky) {
                continue;
            }
            ++skyBlocks;
            for (int c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(sumLow[c] - sumHigh[c]) / int(kBlock * kBlock));
            }
        }
    }
    EXPECT_GT(skyBlocks, 300) << "the sky shows above the vale";
    // Plain rounding strays by up to half a step (8) where a gradient falls between two steps.
    EXPECT_LE(worst, 4) << "a block of the low-depth sky strays from the high-depth sky";

    // Every item's text stands out from the scene behind it: against at least nine tenths of
    // the scene's pixels round its letters, the item's colour has a contrast ratio of 3 or more.
    const platform::Image scene = Again(&CGfxEngine::switch2DElements, false);
    const auto* screen = dynamic_cast<CGuiScreen*>(m_game->GetScreen());
    ASSERT_NE(screen, nullptr);
    int items = 0;
    for (int32_t i = 0; i < screen->GetWidgetCount(); ++i) {
        const auto* button = dynamic_cast<CGuiButton*>(screen->GetWidget(i));
        if (!button) {
            continue;
        }
        CGfx2DText& label = *button->GetLabel();
        float x = 0, y = 0, r = 0, g = 0, b = 0, a = 0;
        label.GetPos(x, y);
        label.GetColor(r, g, b, a);
        const float w = label.GetScaledWidth(), h = label.GetScaledHeight();
        const float text = Luminance(r, g, b);
        std::vector<float> ratios;
        for (auto py = uint32_t((y - h / 2) * kHeight); py < uint32_t((y + h / 2) * kHeight);
             ++py) {
            for (auto px = uint32_t((x - w / 2) * kWidth); px < uint32_t((x + w / 2) * kWidth);
                 ++px) {
                const uint8_t* p = scene.At(px, py);
                ratios.push_back(ContrastRatio(
                    text, Luminance(float(p[0]) / 255, float(p[1]) / 255, float(p[2]) / 255)));
            }
        }
        ASSERT_GT(ratios.size(), 100u) << label.GetText();
        std::sort(ratios.begin(), ratios.end());
        const float tenth = ratios[ratios.size() / 10];
        EXPECT_GE(tenth, 3.0f) << label.GetText() << ": " << ratios.front() << " at worst";
        ++items;
    }
    EXPECT_EQ(items, 6) << "the main menu's six items";
}

TEST_F(GoldenScreensTest, ALevelInPlayWithTheManaOrbFullThenHalfThenItsStatistics) {
    ASSERT_NO_FATAL_FAILURE(StartFirstLevel());
    // The mana orb shows through the panel's socket: full at the start, then half empty.
    const platform::Image play = Frames(30, kLongFrameMillis);
    EXPECT_EQ(m_game->GetMana(), CPlayerState::kFullMana);
    ExpectLooksLikeGolden(play, "tests/game/golden/level_hud.png");
    m_game->ChangeMana(-CPlayerState::kFullMana / 2);
    ExpectLooksLikeGolden(Frames(1), "tests/game/golden/level_hud_mana_half.png");

    // "Game over" reads on the red of a last hit: between the brightest and the darkest few
    // pixels round its letters the contrast ratio is that of small readable text.
    m_game->ChangeEnergy(-m_game->GetEnergy());
    Frames(10, kLongFrameMillis);
    m_engine.GetScene()->SetFadeColor(1, 0, 0);
    m_engine.GetScene()->SetFadeAlpha(0.6f);
    const platform::Image over = Frames(1, kLongFrameMillis);
    CGfx2DText& centre = *m_game->GetHud().m_centreLabel;
    ASSERT_STREQ(centre.GetText(), "Game over");
    {
        float x = 0, y = 0;
        centre.GetPos(x, y);
        const float w = centre.GetScaledWidth(), h = centre.GetScaledHeight();
        std::vector<float> luminances;
        for (auto py = uint32_t((y - h / 2) * kHeight); py < uint32_t((y + h / 2) * kHeight);
             ++py) {
            for (auto px = uint32_t((x - w / 2) * kWidth); px < uint32_t((x + w / 2) * kWidth);
                 ++px) {
                const uint8_t* p = over.At(px, py);
                luminances.push_back(
                    Luminance(float(p[0]) / 255, float(p[1]) / 255, float(p[2]) / 255));
            }
        }
        ASSERT_GT(luminances.size(), 100u);
        std::sort(luminances.begin(), luminances.end());
        const float dark = luminances[luminances.size() * 3 / 100];
        const float bright = luminances[luminances.size() * 97 / 100];
        EXPECT_GE(ContrastRatio(bright, dark), 4.5f) << "dark " << dark << ", bright " << bright;
    }
    m_engine.GetScene()->SetFadeAlpha(0);

    const CLevelStatistics* statistics = &m_game->m_statistics;
    for (int i = 0; i < 100 && !statistics->IsShown(); ++i) {
        Frames(1, kLongFrameMillis);
    }
    ASSERT_TRUE(statistics->IsShown()) << "the lost level ends on its statistics";
    ExpectLooksLikeGolden(Frames(5), "tests/game/golden/level_statistics.png");
}

}  // namespace
