// The highscore screens and the recording of finished games into "localhighscore.data".
#include "game/screens/menu_highscore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/files/highscore_table.h"
#include "game/screens/menu_difficulty.h"
#include "game/screens/menu_main.h"
#include "game/stage/difficulty.h"
#include "tests/game/files/game_files_fixture.h"
#include "tests/game/screens/main_stage_fixture.h"

namespace {

using Texts = std::vector<std::string>;

const std::string kBack = "Back %s%n";

// Score and name of each row, then "back".
Texts TableTexts(const std::vector<std::pair<std::string, std::string>>& rows) {
    Texts texts;
    for (const auto& [score, name] : rows) {
        texts.push_back(score);
        texts.push_back(name);
    }
    texts.push_back(kBack);
    return texts;
}

const Texts kDefaultTable = TableTexts({{"000000", "farrowdale"},
                                        {"000000", "farrowdale"},
                                        {"000000", "farrowdale"},
                                        {"000000", "farrowdale"},
                                        {"000000", "farrowdale"},
                                        {"000000", "farrowdale"}});

class HighscoreTest : public MainStageTest {
protected:
    void SetUp() override {
        MainStageTest::SetUp();
        SetCurrentDifficulty(0);
    }
    void TearDown() override {
        SetCurrentDifficulty(0);
        MainStageTest::TearDown();
    }
    Texts Table(int16_t difficulty, int32_t world = 0) {
        SetCurrentDifficulty(difficulty);
        m_game->ShowScreen(0x504 + world);
        return ItemTexts(ScreenAs<CMenuHighscoreTable>());
    }
    // The tables the file holds, read into fresh tables.
    CHighscoreTables FileTables() {
        CHighscoreTables tables;
        EXPECT_EQ(LoadLocalHighscores(tables), 3u);
        return tables;
    }
    // Plays a game with the score to its end on the difficulty.
    void EndGame(int32_t score, int16_t difficulty) {
        SetCurrentDifficulty(difficulty);
        m_game->ShowScreen(0x300);
        m_game->m_score = score;
        m_game->ShowScreen(0x404);
    }
};

TEST_F(HighscoreTest, WithoutAFileEveryTableHoldsTheDefaults) {
    for (int16_t d = 0; d < 3; ++d) {
        EXPECT_EQ(Table(d), kDefaultTable) << d;
    }
    auto* table = ScreenAs<CMenuHighscoreTable>();
    EXPECT_EQ(table->GetFocus(), 12) << "back is the only item to focus";
    // Scores centred at the left, names starting in the middle, a row 0.06 below the last.
    auto* score = static_cast<CGuiButton*>(table->GetWidget(2))->GetLabel();
    auto* name = static_cast<CGuiButton*>(table->GetWidget(3))->GetLabel();
    float x = 0;
    float y = 0;
    score->GetPos(x, y);
    EXPECT_FLOAT_EQ(x, 0.36f);
    EXPECT_FLOAT_EQ(y, 0.495f);
    EXPECT_EQ(score->GetType(), CGfx2DText::kCentre);
    name->GetPos(x, y);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.46f);
    EXPECT_EQ(name->GetType(), CGfx2DText::kLeft);
    Key(27);
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
}

// An ended game goes into its difficulty's table under the profile's name, and the file holds
// the three tables afterwards.
TEST_F(HighscoreTest, AnEndedGameIsRecordedAndWritten) {
    m_game->CreatePlayer("ann");
    EndGame(1234, 1);
    EXPECT_EQ(Table(1), TableTexts({{"001234", "ann"},
                                    {"000000", "farrowdale"},
                                    {"000000", "farrowdale"},
                                    {"000000", "farrowdale"},
                                    {"000000", "farrowdale"},
                                    {"000000", "farrowdale"}}));
    EXPECT_EQ(Table(0), kDefaultTable);
    CHighscoreTables file = FileTables();
    EXPECT_EQ(file[HighscoreTableIndex(1, 0)].GetRow(0).GetName(), "ann");
    EXPECT_EQ(file[HighscoreTableIndex(1, 0)].GetRow(0).GetScore(), 1234);
    EXPECT_EQ(file[HighscoreTableIndex(0, 0)].GetRow(0).GetScore(), 0);
    EXPECT_EQ(std::filesystem::file_size(kLocalHighscoreFileName), 270u - 7u);
}

// A restart records the game so far, so a restart and an end give two rows.
TEST_F(HighscoreTest, ARestartRecordsTheGameSoFar) {
    m_game->CreatePlayer("bob");
    SetCurrentDifficulty(2);
    m_game->ShowScreen(0x300);
    m_game->m_score = 50;
    m_game->ShowScreen(0x403);
    m_game->m_score = 70;
    m_game->ShowScreen(0x404);
    const Texts rows = Table(2);
    EXPECT_EQ(Texts(rows.begin(), rows.begin() + 4), (Texts{"000070", "bob", "000050", "bob"}));
}

// Without a profile, or on a difficulty outside the tables, nothing is recorded; the file is
// still written, and no table opens for such a difficulty.
TEST_F(HighscoreTest, GamesThatCannotBeRecorded) {
    EndGame(500, 1);
    EXPECT_EQ(Table(1), kDefaultTable);
    EXPECT_EQ(FileTables()[HighscoreTableIndex(1, 0)].GetRow(0).GetScore(), 0);

    m_game->CreatePlayer("cid");
    for (int16_t difficulty : {3, -1, 0x7FFF}) {
        EndGame(900, difficulty);
        EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
        m_game->ShowScreen(0x504);
        EXPECT_NE(ScreenAs<CMenuMain>(), nullptr) << difficulty;
    }
    for (int16_t d = 0; d < 3; ++d) {
        EXPECT_EQ(Table(d), kDefaultTable) << d;
    }
}

// A file that cannot be replaced is reported and the game goes on with the row in memory.
TEST_F(HighscoreTest, AFailedWriteIsCaught) {
    std::filesystem::create_directory(kLocalHighscoreFileName);
    m_game->CreatePlayer("dee");
    EndGame(10, 0);
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(kLocalHighscoreFileName));
    EXPECT_EQ(Table(0)[1], "dee");
}

TEST_F(HighscoreTest, MenuAndWorldList) {
    m_game->ShowScreen(0x004);
    auto* menu = ScreenAs<CMenuHighscore>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ItemTexts(menu),
              (Texts{"localhighscore", "viewonlinescores", "posthighscores", kBack}));
    // The online items lead nowhere.
    menu->Command(CMenuHighscore::kOnline);
    menu->Command(CMenuHighscore::kPost);
    EXPECT_EQ(m_game->GetScreen(), menu);
    Key(13);
    EXPECT_NE(ScreenAs<CMenuDifficulty>(), nullptr);
    Key(27);
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);

    // The world list: 0x505 is world 1 of the current difficulty.
    m_game->GetHighscoreTables()[HighscoreTableIndex(1, 1)].Insert(7, "eve");
    SetCurrentDifficulty(1);
    m_game->ShowScreen(0x500);
    auto* worlds = ScreenAs<CMenuHighscoreWorld>();
    ASSERT_NE(worlds, nullptr);
    EXPECT_EQ(ItemTexts(worlds), (Texts{"fearfulforest", "sheltermountains", "castleofmagnolia",
                                        "shiwerswamp", "cavernofpalustris", kBack}));
    Key(40);
    Key(13);
    EXPECT_EQ(ItemTexts(ScreenAs<CMenuHighscoreTable>())[1], "eve");
    m_game->ShowScreen(0x500);
    Key(27);
    EXPECT_NE(ScreenAs<CMenuHighscore>(), nullptr);
}

// From the main menu: "highscore", then "normal", shows the normal table.
TEST_F(HighscoreTest, TheMainMenuLeadsToTheTables) {
    m_game->GetHighscoreTables()[HighscoreTableIndex(1, 0)].Insert(3, "fay");
    m_game->ShowScreen(0x000);
    ScreenAs<CMenuMain>()->SetFocus(3);
    Key(13);
    ASSERT_NE(ScreenAs<CMenuDifficulty>(), nullptr);
    Key(40);
    Key(13);
    EXPECT_EQ(ItemTexts(ScreenAs<CMenuHighscoreTable>())[1], "fay");
    Key(13);
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
}

}  // namespace
