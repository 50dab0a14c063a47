// The single-player road through the menus under the shared X server: a new profile starts the
// first level of the first world on easy, the in-game menu ends the game, which writes the local
// highscores, and the highscore menu leads to the easy table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/posix/clock.h"
#include "tests/support/child_process.h"
#include "tests/support/x_program.h"

namespace {

class SinglePlayerEndToEnd : public ::testing::Test {
protected:
    void Keys(const std::string& keys) { PressKeys("", m_window, keys); }

    std::string m_window;
};

TEST_F(SinglePlayerEndToEnd, FromANewProfileIntoALevelAndToTheHighscores) {
    Program program(Program::Environment{});
    ASSERT_TRUE(program.Started());
    const std::string highscores = program.Directory().File("localhighscore.data");
    std::remove(highscores.c_str());
    m_window = FindGameWindow();
    ASSERT_FALSE(m_window.empty()) << "no window";
    ASSERT_TRUE(MenuStands("", m_window, program.Directory().Path()));

    // Single player, new profile "Ann", create.
    Keys("Return Return");
    Xdotool("", "windowfocus " + m_window + " type --delay 150 Ann");
    Keys("Down Return");
    // Start game, easy, the first world, its first level.
    Keys("Down Down Down Return Return Return Return");
    Sleep(3000);
    EXPECT_TRUE(ReadWholeFile(highscores).empty()) << "nothing recorded before the game ends";
    // Escape opens the in-game menu; Up wraps from "continuegame" to "endgame".
    Keys("Escape Up Return");
    std::string file;
    for (int i = 0; i < 50 && file.empty(); ++i) {
        Sleep(100);
        file = ReadWholeFile(highscores);
    }
    EXPECT_EQ(file.size(), 270u) << "three tables of six default rows";
    // Highscores, easy: the table; back to the main menu.
    Keys("Down Down Down Return Return Return");

    ExpectCleanEnd(program);
}

}  // namespace
