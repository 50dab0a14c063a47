// The program under an X server firing at an enemy: the first level of the demo data is replaced
// by an arena whose straight camera path looks at one enemy with a single hit point. A level is
// started from the menus, the mouse button fires at the centre of the screen once the countdown
// is over, held or clicked at once, and ending the game from the in-game menu records the enemy's
// points in the local highscores. A pointer moved to absolute places moves the game's cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/generators/campath_samples.h"
#include "data/generators/ldr_packer.h"
#include "data/generators/object_meshes.h"
#include "data/generators/oct_writer.h"
#include "game/files/highscore_table.h"
#include "gfx/image/image_decoder.h"
#include "platform/posix/clock.h"
#include "tests/support/child_process.h"
#include "tests/support/x_program.h"

namespace {

constexpr int32_t kEnemyPoints = 50;

// The level script that the configuration names for level 0, or empty.
std::string FirstLevelScript(const std::string& config) {
    const std::string line = "level 0 \"";
    const size_t at = config.find(line);
    if (at == std::string::npos) {
        return "";
    }
    const size_t start = at + line.size();
    const size_t end = config.find('"', start);
    return end == std::string::npos ? "" : config.substr(start, end - start);
}

void WriteText(const TempDir& directory, const std::string& name, const std::string& text) {
    WriteFileAtomically(directory.File(name), BytesOf(text));
}

// The arena: an empty octree, a path along +X at height 100, and the enemy 800 units ahead of its
// start at the same height. The enemy never attacks and dies of any hit. Without spells in the
// configuration the first attack spell gets one that reaches it.
void PrepareArena(const TempDir& directory) {
    const std::string config = ReadWholeFile(directory.File("config.scriptt"));
    const std::string level = FirstLevelScript(config);
    ASSERT_FALSE(level.empty()) << "no level 0 in the configuration";
    if (config.find("spell_number") == std::string::npos) {
        WriteText(directory, "config.scriptt",
                  config + "\nspell_number 8\nspell_attack 1 5 100 1 2 1\n");
    }
    CLdrOctLevel arena;
    arena.surfaces = {"a"};
    arena.origin.Set(-5000, -5000, -5000);
    arena.edge = 10000;
    WriteFileAtomically(directory.File("e2e_arena.oct"), WriteOctLevel(arena));
    CampathContents path;
    for (int k = 0; k < 5; ++k) {
        path.points.push_back(CampathKey({1000.0f * static_cast<float>(k), 100, 0}, {1, 0, 0}));
    }
    WriteFileAtomically(directory.File("e2e_arena.campath"), CampathBytes(path));
    WriteFileAtomically(directory.File("e2e_crate.object"),
                        EncodeObjectFile(MakeBox(10, 10, 10, 1, 0.3f, 0.3f)));
    WriteText(directory, "e2e_target.scriptt",
              "node { name \"e2e_target\" geometry { file \"e2e_crate\" } surface { } "
              "transformation { } }\n");
    WriteText(directory, level + ".scriptt",
              "attachoctree \"e2e_arena\"\nviewdist 3000\npathname \"e2e_arena\"\n"
              "object { script \"e2e_target\" translation 800 100 0 enemy 1 " +
                  std::to_string(kEnemyPoints) + " 0 0 0 100 none 0 }\n");
}

void Keys(const std::string& window, const std::string& keys) {
    ASSERT_FALSE(
        Xdotool("", "windowfocus " + window + " key --delay 150 " + keys + " && echo ok").empty());
    Sleep(400);
}

// The best score of the easy table of the highscores the program wrote, by name.
int32_t RecordedScore(const std::string& file, const char* name) {
    const std::string bytes = ReadWholeFile(file);
    CHighscoreTables tables;
    if (ReadLocalHighscores(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), tables) ==
        0) {
        return -1;
    }
    const CHighscoreTable& easy = tables[HighscoreTableIndex(0, 0)];
    for (uint32_t row = 0; row < CHighscoreTable::kRowCount; ++row) {
        if (easy.GetRow(row).GetName() == name) {
            return easy.GetRow(row).GetScore();
        }
    }
    return -1;
}

// Single player, new character "Ann", create; start game, easy, the first world and level.
void StartFirstLevel(const std::string& window) {
    Keys(window, "Return Return");
    Xdotool("", "windowfocus " + window + " type --delay 150 Ann");
    Keys(window, "Down Return");
    Keys(window, "Down Down Down Return");
    Keys(window, "Return Return Return");
}

// Six presses of the left button at the centre of the screen, from the countdown (where they are
// refused) on, until well before the ride reaches the enemy; then the game ends from the in-game
// menu. The score the highscores recorded for Ann, or -1.
int32_t ShotsScore(const std::string& press) {
    Program program({{"SDL_VIDEODRIVER", "x11"}}, PrepareArena);
    EXPECT_TRUE(program.Started());
    const std::string window = FindGameWindow();
    EXPECT_FALSE(window.empty()) << "no window";
    Sleep(6000);
    StartFirstLevel(window);
    for (int shot = 0; shot < 6; ++shot) {
        Sleep(1500);
        Xdotool("", "windowfocus " + window + " " + press);
    }
    Sleep(2000);
    Keys(window, "Escape");
    Keys(window, "Down Down Down Return");
    Sleep(1000);
    const int32_t score = RecordedScore(program.Directory().File(kLocalHighscoreFileName), "Ann");
    ExpectCleanEnd(program);
    return score;
}

// The game's cursor in a screenshot, in fractions of the screen: the middle of the pointer's
// near-black rim, or nothing when none shows. Between the score's box at the top (whose letters
// have a dark rim) and the HUD panel nothing else is that dark and grey: the arena's sky and fog
// are pale, the enemy red.
std::optional<std::pair<float, float>> CursorIn(const platform::Image& shot) {
    uint64_t sumX = 0;
    uint64_t sumY = 0;
    uint64_t count = 0;
    for (uint32_t y = shot.height / 10; y < shot.height * 3 / 4; ++y) {
        for (uint32_t x = 0; x < shot.width; ++x) {
            const uint8_t* p = shot.At(x, y);
            const auto [low, high] = std::minmax({p[0], p[1], p[2]});
            if (high <= 45 && high - low <= 12) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    return std::pair{static_cast<float>(sumX) / static_cast<float>(count * shot.width),
                     static_cast<float>(sumY) / static_cast<float>(count * shot.height)};
}

}  // namespace

// Each button is held for a while, so that a slow frame still sees it down.
TEST(FiringEndToEnd, AShotAtTheEnemyUnderTheCursorScoresItsPoints) {
    EXPECT_EQ(ShotsScore("mousedown 1 sleep 0.5 mouseup 1"), kEnemyPoints);
}

// A click shorter than a frame fires all the same.
TEST(FiringEndToEnd, InstantClicksFire) {
    EXPECT_EQ(ShotsScore("click 1"), kEnemyPoints);
}

// A pointer that moves by absolute positions, as a remote desktop or a virtual machine moves it,
// moves the game's cursor the same way.
TEST(FiringEndToEnd, AnAbsolutePointerMovesTheCursor) {
    Program program({{"SDL_VIDEODRIVER", "x11"}}, PrepareArena);
    ASSERT_TRUE(program.Started());
    const std::string window = FindGameWindow();
    ASSERT_FALSE(window.empty()) << "no window";
    Sleep(6000);
    StartFirstLevel(window);
    Sleep(6000);
    const Rect place = WindowRect(window);
    const std::string directory = program.Directory().Path();
    const auto moveTo = [&](float x, float y) {
        Xdotool("", "windowfocus " + window + " mousemove --window " + window + " " +
                        std::to_string(int(x * float(place.width))) + " " +
                        std::to_string(int(y * float(place.height))));
        Sleep(500);
    };
    // The window system's first report only tells where the pointer is.
    moveTo(0.45f, 0.45f);
    moveTo(0.75f, 0.7f);
    std::optional<platform::Image> shot = ScreenshotAfter("", window, directory, "");
    ASSERT_TRUE(shot);
    auto cursor = CursorIn(*shot);
    ASSERT_TRUE(cursor) << "no cursor to be seen";
    EXPECT_GT(cursor->first, 0.6f);
    EXPECT_GT(cursor->second, 0.6f);

    moveTo(0.1f, 0.15f);
    shot = ScreenshotAfter("", window, directory, "");
    ASSERT_TRUE(shot);
    cursor = CursorIn(*shot);
    ASSERT_TRUE(cursor) << "no cursor to be seen";
    EXPECT_LT(cursor->first, 0.4f);
    EXPECT_LT(cursor->second, 0.4f);
    ExpectCleanEnd(program);
}
