// The screen state machine's table: what each row makes, where Escape on it leads, the numbers no
// row covers, and a screen replaced from inside its own command.
#include "game/screens/screen_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/multiplayer/game_port.h"
#include "game/screens/menu_character.h"
#include "game/screens/menu_character_list.h"
#include "game/screens/menu_options.h"
#include "game/stage/difficulty.h"
#include "tests/game/screens/main_stage_fixture.h"
#include "tests/net/net_loopback_support.h"

namespace {

class ScreenTableTest : public MainStageTest {
protected:
    void SetUp() override {
        MainStageTest::SetUp();
        SetCurrentDifficulty(0);
        // The wait screen listens on a port this test holds, so it meets no other test's.
        ASSERT_TRUE(m_portHolder.listening_ok);
        setenv(kGamePortVariable, std::to_string(m_portHolder.port).c_str(), 1);
        m_game->m_onShowScreen = [this](int32_t id) { m_shown.push_back(id); };
    }
    void TearDown() override {
        unsetenv(kGamePortVariable);
        MainStageTest::TearDown();
    }

    // Opens the screen of the number as a player reaches it; the delete confirmation needs a
    // profile chosen on the list.
    void Reach(int32_t id) {
        if (id != CMainStage::kScreenDeleteCharacter) {
            m_game->ShowScreen(id);
            return;
        }
        m_game->ShowScreen(CMainStage::kScreenDeleteList);
        m_game->GetScreen()->Command(1);
    }

    nettest::Host m_portHolder;
    std::vector<int32_t> m_shown;
};

// A probe screen of the game object that replaces itself from its own command and tells whether
// it is still there when its handler goes on.
class SelfReplacingScreen : public CScreen {
public:
    SelfReplacingScreen(CScreen* owner, bool& deleted, bool& aliveAfterPass)
        : CScreen(owner), m_deleted(deleted), m_aliveAfterPass(aliveAfterPass) {}
    ~SelfReplacingScreen() override { m_deleted = true; }

protected:
    // Reads its own members after the pass: a screen deleted meanwhile is a use after free.
    void OnCommand(int32_t id) override {
        PassToOwner(id);
        m_aliveAfterPass = !m_deleted;
    }

private:
    bool& m_deleted;
    bool& m_aliveAfterPass;
};

TEST(ScreenTable, RowsAreInOrderAndApart) {
    const std::vector<CScreenRow>& table = CMainStage::GetScreenTable();
    ASSERT_FALSE(table.empty());
    for (size_t i = 0; i < table.size(); ++i) {
        const CScreenRow& row = table[i];
        EXPECT_LE(row.first, row.last) << row.first;
        // A row either makes a screen or acts, never both.
        EXPECT_NE(row.make == nullptr, row.act == nullptr) << row.first;
        EXPECT_EQ(row.act != nullptr, row.escape == CScreenRow::kNoEscape) << row.first;
        if (i > 0) {
            EXPECT_LT(table[i - 1].last, row.first) << row.first;
        }
    }
}

TEST_F(ScreenTableTest, EveryScreenIsMadeAndEscapeLeadsWhereItsRowSays) {
    m_game->CreatePlayer("ann");
    for (const CScreenRow& row : CMainStage::GetScreenTable()) {
        if (row.make == nullptr) {
            continue;
        }
        for (int32_t id = row.first; id <= row.last; ++id) {
            CScreen* before = m_game->GetScreen();
            Reach(id);
            CScreen* made = m_game->GetScreen();
            ASSERT_NE(made, nullptr) << id;
            // The new screen is made before the old one goes, so the two never share an address.
            EXPECT_NE(made, before) << id;
            const int32_t escape = row.escape == CScreenRow::kRememberedReturn
                                       ? CMenuOptions::GetReturnScreen()
                                       : row.escape;
            m_shown.clear();
            made->Command(-1);
            ASSERT_FALSE(m_shown.empty()) << id;
            EXPECT_EQ(m_shown.front(), escape) << id;
        }
    }
}

TEST_F(ScreenTableTest, NumbersNoRowCoversChangeNothing) {
    const auto covered = [](int32_t id) {
        for (const CScreenRow& row : CMainStage::GetScreenTable()) {
            if (row.Covers(id)) {
                return true;
            }
        }
        return false;
    };
    m_game->m_newGame = false;
    CScreen* open = m_game->GetScreen();
    int32_t uncovered = 0;
    for (int32_t id = -2; id < 0x600; ++id) {
        if (covered(id)) {
            continue;
        }
        ++uncovered;
        m_game->ShowScreen(id);
        ASSERT_EQ(m_game->GetScreen(), open) << id;
    }
    EXPECT_GT(uncovered, 0x500);
    EXPECT_FALSE(m_game->m_newGame);
    EXPECT_FALSE(m_game->IsInLevel());
    EXPECT_TRUE(m_game->GetBorder()->IsVisible());
}

// The screen that asks for the next one from its own command lives until that command has
// returned; the next one is open by then.
TEST_F(ScreenTableTest, AScreenReplacedFromItsOwnCommandGoesAfterIt) {
    bool deleted = false;
    bool aliveAfterPass = false;
    auto* probe = new SelfReplacingScreen(m_game.get(), deleted, aliveAfterPass);
    m_game->Open(probe);
    probe->Command(CMainStage::kScreenCharacter);
    EXPECT_TRUE(aliveAfterPass);
    EXPECT_TRUE(deleted);
    EXPECT_NE(dynamic_cast<CMenuCharacter*>(m_game->GetScreen()), nullptr);
    EXPECT_EQ(m_shown, std::vector<int32_t>{CMainStage::kScreenCharacter});
}

}  // namespace
