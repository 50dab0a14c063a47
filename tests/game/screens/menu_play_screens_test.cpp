// The screens between a profile and a running level, and the ones around a running level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/files/player.h"
#include "game/screens/menu_character.h"
#include "game/screens/menu_difficulty.h"
#include "game/screens/menu_in_game.h"
#include "game/screens/menu_level.h"
#include "game/screens/menu_level_end.h"
#include "game/screens/menu_main.h"
#include "game/screens/menu_world.h"
#include "game/stage/difficulty.h"
#include "net/net_archive_socket.h"
#include "tests/game/screens/main_stage_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// The test's text of "back".
const std::string kBack = "Back %s%n";

class PlayScreensTest : public MainStageTest {
protected:
    void SetUp() override {
        MainStageTest::SetUp();
        SetCurrentDifficulty(0);
    }
    void TearDown() override {
        SetCurrentDifficulty(0);
        MainStageTest::TearDown();
    }
    Texts Open(int32_t id) {
        m_game->ShowScreen(id);
        return ItemTexts(dynamic_cast<CGuiScreen*>(m_game->GetScreen()));
    }
};

// What a profile's progress opens, per difficulty: the world choice and the level choices.
TEST_F(PlayScreensTest, ProgressOpensWorldsAndLevels) {
    struct Case {
        const char* name;
        int32_t progress[3];
        int16_t difficulty;
        int32_t screen;
        Texts items;
    };
    const Case cases[] = {
        {"new profile, worlds", {0, 0, 0}, 1, 0x103, {"fearfulforest", kBack}},
        {"new profile, levels", {0, 0, 0}, 2, 0x200, {"level1", kBack}},
        {"first world done on normal",
         {0, 4, 0},
         1,
         0x103,
         {"fearfulforest", "sheltermountains", kBack}},
        {"only on normal", {0, 4, 0}, 0, 0x103, {"fearfulforest", kBack}},
        {"only on normal, hard", {0, 4, 0}, 2, 0x103, {"fearfulforest", kBack}},
        {"levels open one by one",
         {3, 0, 0},
         0,
         0x200,
         {"level1", "level2", "level3", "level4", kBack}},
        {"second level of the first world", {1, 0, 0}, 0, 0x200, {"level1", "level2", kBack}},
        {"each world by its first level",
         {9, 0, 0},
         0,
         0x103,
         {"fearfulforest", "sheltermountains", "castleofmagnolia", "shiwerswamp", kBack}},
        {"fourth world's levels", {10, 0, 0}, 0, 0x203, {"level1", "level2", kBack}},
        {"last world", {16, 0, 0}, 0, 0x204, {"level1", "level2", "level3", "level4", kBack}},
    };
    CPlayer* ann = m_game->CreatePlayer("ann");
    for (const Case& c : cases) {
        for (int d = 0; d < 3; ++d) {
            ann->m_progress[d].m_value = c.progress[d];
        }
        SetCurrentDifficulty(c.difficulty);
        EXPECT_EQ(Open(c.screen), c.items) << c.name;
    }
}

TEST_F(PlayScreensTest, TheProtectedProfileSeesEverything) {
    m_game->CreatePlayer(CPlayer::kProtectedName)->m_progress[2].m_value = 17;
    SetCurrentDifficulty(2);
    EXPECT_EQ(Open(0x103).size(), 6u);
    EXPECT_EQ(Open(0x204).size(), 5u);
}

// The world and level choices show the profile's name, take it off the 2D list when they close,
// and go back to the profile screen from either.
TEST_F(PlayScreensTest, WorldAndLevelChoicesLeadToTheLevelOrBack) {
    m_game->CreatePlayer("ann");
    m_game->ShowScreen(0x103);
    auto* worlds = ScreenAs<CMenuWorld>();
    ASSERT_NE(worlds, nullptr);
    EXPECT_STREQ(worlds->GetNameLabel()->GetText(), "ann");
    EXPECT_TRUE(m_game->m_newGame);
    Key(13);
    auto* levels = ScreenAs<CMenuLevel>();
    ASSERT_NE(levels, nullptr);
    EXPECT_STREQ(levels->GetNameLabel()->GetText(), "ann");
    Key(40);
    Key(13);
    EXPECT_NE(ScreenAs<CMenuCharacter>(), nullptr) << "back on the level choice";
    m_game->ShowScreen(0x103);
    Key(27);
    EXPECT_NE(ScreenAs<CMenuCharacter>(), nullptr);
    m_game->ShowScreen(0x200);
    Key(27);
    EXPECT_NE(ScreenAs<CMenuCharacter>(), nullptr);

    // "level1" of the first world starts level 0.
    m_game->ShowScreen(0x200);
    Key(13);
    EXPECT_EQ(m_game->GetScreen(), nullptr);
    EXPECT_EQ(m_game->m_levelNumber, 0);
    EXPECT_TRUE(m_game->IsInLevel());
}

// The choice whose item starts a level is deleted only when its key's event ends; while the level
// loads (and the load draws its progress) none of it shows.
TEST_F(PlayScreensTest, AChoiceThatStartsALevelIsHiddenWhileItLoads) {
    CPlayer* ann = m_game->CreatePlayer("ann");
    ann->m_progress[0].m_value = 9;
    const struct {
        const char* name;
        int32_t screen;
        int32_t item;
        int32_t level;
    } cases[] = {
        {"the level choice", 0x200, 0, 0},
        {"the world choice's third world", 0x103, 2, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_game->ShowScreen(c.screen);
        auto* choice = dynamic_cast<CGuiScreen*>(m_game->GetScreen());
        ASSERT_NE(choice, nullptr);
        auto* level = dynamic_cast<CMenuLevel*>(choice);
        auto* world = dynamic_cast<CMenuWorld*>(choice);
        std::vector<CGfx2DElement*> parts = {level ? level->GetNameLabel() : world->GetNameLabel()};
        for (int32_t i = 0; i < choice->GetWidgetCount(); ++i) {
            parts.push_back(static_cast<CGuiButton*>(choice->GetWidget(i))->GetLabel());
        }
        choice->SetFocus(c.item);
        std::vector<bool> shownWhileLoading;
        m_game->m_beforeLevelStart = [&] {
            for (CGfx2DElement* part : parts) {
                shownWhileLoading.push_back(part->IsVisible());
            }
        };
        for (CGfx2DElement* part : parts) {
            EXPECT_TRUE(part->IsVisible());
        }
        Key(13);
        m_game->m_beforeLevelStart = nullptr;
        EXPECT_EQ(shownWhileLoading, std::vector<bool>(parts.size(), false));
        EXPECT_EQ(m_game->m_levelNumber, c.level);
        EXPECT_EQ(m_game->GetScreen(), nullptr);
    }
}

// A level choice opened by its number without a current profile offers the first level only.
TEST_F(PlayScreensTest, LevelChoiceWithoutAProfile) {
    EXPECT_EQ(Open(0x201), (Texts{"level1", kBack}));
    EXPECT_STREQ(ScreenAs<CMenuLevel>()->GetNameLabel()->GetText(), "");
    Key(13);
    EXPECT_EQ(m_game->m_levelNumber, 4);
}

// The three roads through the difficulty choice: single player, network game and highscores.
TEST_F(PlayScreensTest, DifficultyRoads) {
    m_game->CreatePlayer("ann");
    struct Case {
        int32_t screen;
        uint32_t presses;  // Down presses before Enter: 0 easy, 1 normal, 2 hard, 3 back
        int16_t difficulty;
        const char* opened;
    };
    const Case cases[] = {
        {0x105, 2, 2, "world"}, {0x105, 0, 0, "world"}, {0x105, 3, 0, "character"},
        {0x107, 1, 1, "world"}, {0x503, 1, 1, "table"}, {0x503, 3, 1, "main"},
    };
    auto opened = [this]() -> std::string {
        CScreen* s = m_game->GetScreen();
        if (dynamic_cast<CMenuWorld*>(s)) {
            return "world";
        }
        if (dynamic_cast<CMenuCharacter*>(s)) {
            return "character";
        }
        if (dynamic_cast<CMenuMain*>(s)) {
            return "main";
        }
        return s ? "table" : "none";
    };
    for (const Case& c : cases) {
        m_game->ShowScreen(c.screen);
        ASSERT_NE(ScreenAs<CMenuDifficulty>(), nullptr) << c.screen;
        EXPECT_EQ(ItemTexts(ScreenAs<CMenuDifficulty>()), (Texts{"easy", "normal", "hard", kBack}));
        for (uint32_t i = 0; i < c.presses; ++i) {
            Key(40);
        }
        Key(13);
        EXPECT_EQ(GetCurrentDifficulty(), c.difficulty) << c.screen << " " << c.presses;
        EXPECT_EQ(opened(), c.opened) << c.screen << " " << c.presses;
    }
    // Escape goes back and keeps the difficulty.
    SetCurrentDifficulty(2);
    m_game->ShowScreen(0x105);
    Key(27);
    EXPECT_EQ(opened(), "character");
    EXPECT_EQ(GetCurrentDifficulty(), 2);
}

TEST_F(PlayScreensTest, InGameMenu) {
    m_game->ShowScreen(0x300);
    m_game->SetLevelPhase(LevelPhase::kRunning);
    Key(27);
    ASSERT_NE(ScreenAs<CMenuInGame>(), nullptr);
    EXPECT_TRUE(m_game->m_paused);
    EXPECT_EQ(ItemTexts(ScreenAs<CMenuInGame>()),
              (Texts{"continuegame", "restartlevel", "options", "endgame"}));
    // Escape continues the level.
    Key(27);
    EXPECT_EQ(m_game->GetScreen(), nullptr);
    EXPECT_FALSE(m_game->m_paused);
    // "endgame" ends it.
    Key(27);
    Key(38);
    Key(13);
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
    EXPECT_FALSE(m_game->IsInLevel());
}

// The level-end screen's items by the network state and the level's outcome.
TEST_F(PlayScreensTest, LevelEndItems) {
    struct Case {
        const char* name;
        bool connected;
        bool host;
        bool lost;
        int32_t level;
        Texts items;
    };
    const Texts both{"restartlevel", "endgame"};
    const Case cases[] = {
        {"single won", false, false, false, 3, both},
        {"single lost", false, false, true, 3, both},
        {"host won", true, true, false, 3, {"endgame"}},
        {"host lost", true, true, true, 3, both},
        {"host at the last level", true, true, false, 16, both},
        {"joiner", true, false, false, 3, {"waitingforserver"}},
        {"joiner lost", true, false, true, 3, {"waitingforserver"}},
    };
    for (const Case& c : cases) {
        if (c.connected) {
            m_game->SetConnection(std::make_unique<CNetArchiveSocket>(
                m_game.get(), CNetArchiveSocket::kObjectTableSize,
                CNetArchiveSocket::kClassTableSize));
        }
        m_game->m_host = c.host;
        m_game->m_playerLost = c.lost;
        m_game->m_levelNumber = c.level;
        EXPECT_EQ(Open(0x405), c.items) << c.name;
        auto* screen = ScreenAs<CMenuLevelEnd>();
        ASSERT_NE(screen, nullptr);
        // The joining side's status line cannot be focused.
        EXPECT_EQ(screen->GetFocus(), c.connected && !c.host ? -1 : 0) << c.name;
        m_game->CloseConnection();
    }
    // Escape ends the game.
    m_game->ShowScreen(0x300);
    m_game->ShowScreen(0x405);
    Key(27);
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
    EXPECT_FALSE(m_game->IsInLevel());
}

// The game object's frame turns a level's end into the statistics, then the level-end screen;
// a completed level opens the next world on its difficulty only.
TEST_F(PlayScreensTest, ACompletedLevelOpensTheLevelEndAndTheNextWorld) {
    CPlayer* ann = m_game->CreatePlayer("ann");
    SetCurrentDifficulty(1);
    m_game->ShowScreen(0x303);
    m_game->m_pathFinished = true;
    m_game->SetLevelPhase(LevelPhase::kWaitingForKey);
    m_game->OnFrame();
    EXPECT_EQ(m_game->GetScreen(), nullptr) << "the statistics wait for a key";
    EXPECT_TRUE(m_game->GetBorder()->IsVisible());
    m_game->SetLevelPhase(LevelPhase::kEnded);
    m_game->OnFrame();
    EXPECT_EQ(ItemTexts(ScreenAs<CMenuLevelEnd>()), (Texts{"restartlevel", "endgame"}));
    EXPECT_EQ(ann->m_progress[1].m_value, 4);
    EXPECT_EQ(ann->m_progress[0].m_value, 0);
    Key(40);
    Key(13);
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);

    EXPECT_EQ(Open(0x103), (Texts{"fearfulforest", "sheltermountains", kBack}));
    SetCurrentDifficulty(0);
    EXPECT_EQ(Open(0x103), (Texts{"fearfulforest", kBack}));

    // A lost connection leads to the main menu instead.
    m_game->ShowScreen(0x300);
    m_game->m_connectionLost = true;
    m_game->SetLevelPhase(LevelPhase::kEnded);
    m_game->OnFrame();
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
}

}  // namespace
