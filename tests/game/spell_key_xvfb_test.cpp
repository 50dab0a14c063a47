// A spell key bound from the menus under the shared X server: the fireball's key moves from 2 to
// K in the attack-spell buttons, as the window system's key arrives, and the settings file holds
// it at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "gfx/image/image_decoder.h"
#include "platform/posix/clock.h"
#include "tests/support/child_process.h"
#include "tests/support/x_program.h"

namespace {

class SpellKeyEndToEnd : public ::testing::Test {
protected:
    void Keys(const std::string& keys, uint32_t settle = 600) {
        Xdotool("", "windowfocus " + m_window + " key --delay 150 " + keys);
        Sleep(settle);
    }
    // A screenshot taken with F7 after the keys, or nothing when none was written in time.
    std::optional<platform::Image> ShotAfter(const std::string& keys) {
        return ScreenshotAfter("", m_window, m_directory, keys);
    }

    std::string m_window;
    std::string m_directory;
};

TEST_F(SpellKeyEndToEnd, TheFireballKeyIsBoundFromTheMenus) {
    Program program(Program::Environment{});
    ASSERT_TRUE(program.Started());
    m_directory = program.Directory().Path();
    m_window = FindGameWindow();
    ASSERT_FALSE(m_window.empty()) << "no window";
    bool menu = false;
    for (int attempt = 0; attempt < 60 && !menu; ++attempt) {
        menu = ShotAfter("").has_value();
    }
    ASSERT_TRUE(menu) << "no screenshot of the main menu";
    Sleep(1000);

    // Options, control, spell buttons, attack spells, fireball: K; back to the main menu.
    Keys("Down Down Return Down Down Return Down Down Return Return Down Return");
    Keys("k Escape Escape Escape Escape");
    ExpectCleanEnd(program);
    const std::string settings = ReadWholeFile(program.Directory().File("controlLo.data"));
    ASSERT_EQ(settings.size(), 96u);
    EXPECT_EQ(settings[24], 'K') << "the fireball's key in the settings file";
}

}  // namespace
