// A level played from the menus under the shared X server: the level opens on its countdown over
// the head-up display, the countdown's text gives way to the ride, and the score stands on the
// HUD; the in-game menu ends the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "gfx/image/image_decoder.h"
#include "platform/posix/clock.h"
#include "tests/support/child_process.h"
#include "tests/support/x_program.h"

namespace {

// The centre label and the score label are drawn in (0.5, 1, 1) and (0.6, 1, 1), their letters
// rimmed in black, so small letters blend into darker shades of that cyan: green and blue alike,
// red a half to three quarters of them. Neither the demo's sky, snow and terrain nor the panel
// has that hue.
bool IsLabelCyan(const uint8_t* p) {
    const int r = p[0], g = p[1], b = p[2];
    return g >= 100 && std::abs(g - b) <= 30 && 35 * g <= 100 * r && 100 * r <= 75 * g;
}

size_t CyanPixels(const platform::Image& shot, float left, float top, float right, float bottom) {
    size_t count = 0;
    for (uint32_t y = uint32_t(top * shot.height); y < uint32_t(bottom * shot.height); ++y) {
        for (uint32_t x = uint32_t(left * shot.width); x < uint32_t(right * shot.width); ++x) {
            count += IsLabelCyan(shot.At(x, y)) ? 1 : 0;
        }
    }
    return count;
}

class PlayLevelEndToEnd : public ::testing::Test {
protected:
    void Keys(const std::string& keys, uint32_t settle = 600) {
        Xdotool("", "windowfocus " + m_window + " key --delay 150 " + keys);
        Sleep(settle);
    }
    // A screenshot taken with F7, or nothing when none was written in time.
    std::optional<platform::Image> Shot() { return ScreenshotAfter("", m_window, m_directory, ""); }
    // Centre text of the countdown ("Get ready!", then "GO!").
    size_t CentreText(const platform::Image& shot) {
        return CyanPixels(shot, 0.3f, 0.3f, 0.7f, 0.42f);
    }

    std::string m_window;
    std::string m_directory;
};

TEST_F(PlayLevelEndToEnd, ALevelStartsOnItsCountdownOverTheHud) {
    Program program(Program::Environment{});
    ASSERT_TRUE(program.Started());
    m_directory = program.Directory().Path();
    m_window = FindGameWindow();
    ASSERT_FALSE(m_window.empty()) << "no window";
    std::optional<platform::Image> menu;
    for (int attempt = 0; attempt < 60 && !menu; ++attempt) {
        menu = Shot();
    }
    ASSERT_TRUE(menu) << "no screenshot of the main menu";
    Sleep(1000);

    // Single player, new profile "Ann", create; start game, easy, the first world, its first
    // level.
    Keys("Return Return");
    Xdotool("", "windowfocus " + m_window + " type --delay 150 Ann");
    Keys("Down Return");
    Keys("Down Down Down Return Return Return Return", 0);

    // The countdown's text stands for four seconds once the level is loaded.
    size_t countdown = 0;
    for (int attempt = 0; attempt < 40 && countdown < 200; ++attempt) {
        if (const auto shot = Shot()) {
            countdown = std::max(countdown, CentreText(*shot));
        }
    }
    EXPECT_GE(countdown, 200u) << "no countdown text";

    // Then the level runs: the centre is clear and the score "0" stands at the top right.
    Sleep(5000);
    const auto running = Shot();
    ASSERT_TRUE(running);
    EXPECT_LT(CentreText(*running), countdown / 4);
    EXPECT_GE(CyanPixels(*running, 0.6f, 0.02f, 0.8f, 0.1f), 8u) << "no score on the HUD";
    EXPECT_EQ(CyanPixels(*menu, 0.6f, 0.02f, 0.8f, 0.1f), 0u) << "the menu shows no score";

    // Escape opens the in-game menu; Up wraps to "endgame".
    Keys("Escape Up Return");
    ExpectCleanEnd(program);
}

}  // namespace
