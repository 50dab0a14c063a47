// The play class's keys, wheel and cursor, and the chat line typed in a network game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/generators/net_stream.h"
#include "game/multiplayer/mp_command.h"
#include "tests/game/play/play_frame_fixture.h"
#include "tests/net/net_test_support.h"

namespace {

// Feeds key codes, characters and cursor positions into the stage and checks what they change in
// each level phase. SetUp binds the keys, two of them twice, and Key sends one press through
// OnKeyDown. A test calls StartRunning first and only then puts the stage in the state it wants to
// examine. The chat tests also need ConnectCapturing before that, because the chat key does
// nothing without a connection, and the captured bytes show what reached the partner.
class PlayInputTest : public PlayFrameTest {
protected:
    void SetUp() override {
        PlayFrameTest::SetUp();
        m_stage->GetSettings().m_keyLeft = 'A';
        m_stage->GetSettings().m_keyRight = 'D';
        m_stage->GetSettings().m_keyChat = 'T';
        m_stage->GetSettings().m_keyFire = kCodeMouseLeft;
        // The same key as m_keyLeft, so that one press has to run two actions.
        m_stage->GetSettings().m_keyDefence = 'A';
        for (uint32_t i = 0; i < CGameSettings::kSpellKeyCount; ++i) {
            // Index 0 gets '1' and index 8 gets '9'; the remainder wraps index 9 round to '0'.
            m_stage->GetSettings().m_spellKeys[i] = '0' + (i + 1) % 10;
        }
        // Replaces the '7' from the loop, so 'D' is both the right dodge and the key of spell 7.
        m_stage->GetSettings().m_spellKeys[6] = 'D';
    }
    // A character of 0 stands for a key that types nothing, such as a mouse button. With a
    // character, the press goes into the chat line while one is being typed.
    void Key(uint32_t code, uint32_t character = 0) { m_stage->OnKeyDown(code, character); }
    std::string ChatLabel() { return m_stage->GetHud().m_chatInputLabel->GetText(); }
    // A connection whose sends are written down.
    nettest::CaptureSocket& ConnectCapturing(bool host) {
        auto* connection = new nettest::CaptureSocket();
        // The stage owns the socket from here on, so the returned reference is good only while the
        // stage keeps this connection.
        m_stage->SetConnection(std::unique_ptr<CNetArchiveSocket>(connection));
        m_stage->m_host = host;
        return *connection;
    }
};

TEST_F(PlayInputTest, KeysActOnlyInARunningLevel) {
    struct Case {
        const char* name;
        std::function<void(FrameStage&)> state;
        bool acts;
    };
    const Case cases[] = {
        {"menu ride", [](FrameStage& s) { s.SetLevelPhase(LevelPhase::kFlythrough); }, false},
        {"counting down", [](FrameStage& s) { s.SetLevelPhase(LevelPhase::kCountdown); }, false},
        {"paused", [](FrameStage& s) { s.TogglePause(); }, false},
        {"level-end text",
         [](FrameStage& s) {
             s.m_playerLost = true;
             s.SetLevelPhase(LevelPhase::kEnding);
         },
         false},
        {"running", [](FrameStage&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from a running level with attack spell 1 selected. The owned
        // spell 2 gives the wheel somewhere to go, so the selection reads 2 if the key acted and 1
        // if it did not.
        StartRunning();
        m_stage->m_inventory[2] = 1;
        c.state(*m_stage);
        Key('D');
        Key(kCodeWheelDown);
        EXPECT_EQ(m_stage->m_dodgingRight, c.acts);
        EXPECT_EQ(m_stage->m_currentAttackSpell, c.acts ? 2 : 1);
        // Only the paused case gets here still paused; the toggle is undone so that the next case
        // does not inherit it.
        if (m_stage->m_paused) {
            m_stage->TogglePause();
        }
    }
}

TEST_F(PlayInputTest, EachBindingOfAKeyActs) {
    StartRunning();
    m_stage->m_inventory[7] = 1;
    m_stage->m_mana = 100;
    // Shield index 0 is spell 7, costing 10 mana, which is why the mana below goes from 100 to 90.
    m_stage->GetSpellTable().SetShield(0, 10, 3, 0.5f, 0.5f);
    // 'D' dodges right and is spell key 6, which selects the fire shield it owns.
    Key('D');
    EXPECT_TRUE(m_stage->m_dodgingRight);
    EXPECT_EQ(m_stage->m_selectedShield, 1);
    // 'A' dodges left and activates the selected shield.
    Key('A');
    EXPECT_TRUE(m_stage->m_dodgingLeft);
    // A positive message code is the number of the running shield.
    EXPECT_EQ(m_stage->m_messageCode, 1);
    EXPECT_FLOAT_EQ(m_stage->m_mana, 90);
    // The wheel cycles the owned attack spells and the empty hand; the fire button fires.
    Key(kCodeWheelDown);
    EXPECT_EQ(m_stage->m_currentAttackSpell, 0);
    Key(kCodeWheelUp);
    EXPECT_EQ(m_stage->m_currentAttackSpell, 1);
    Key(kCodeMouseLeft);
    EXPECT_EQ(m_stage->m_statistics.GetShots(), 1);
    // Without a connection the chat key opens nothing.
    Key('T', 't');
    EXPECT_FALSE(m_stage->m_chatTyping);
}

TEST_F(PlayInputTest, ChatLineTyping) {
    nettest::CaptureSocket& connection = ConnectCapturing(true);
    m_stage->m_peerReadyDuringLoad = true;
    StartRunning();
    struct Step {
        const char* name;
        uint32_t code;
        uint32_t character;
        const char* label;
        bool typing;
    };
    // The rows are one session and depend on their order: each label continues from the row
    // before. A label is "say: ", the typed text and a "_" as the caret. For 0x141 the low byte is
    // 0x41, so an 'A' is added. The literals are split before that 'A' because a hex escape takes
    // every hex digit after it, and "\xE9A" would be one escape. Escape hides the label but leaves
    // its old text, which the next opening replaces.
    const Step steps[] = {
        {"chat key opens the line", 'T', 't', "say: _", true},
        {"characters go in", 'H', 'H', "say: H_", true},
        {"the chat key is a character now", 'T', 't', "say: Ht_", true},
        {"a dodge key's character does not dodge", 'D', 'd', "say: Htd_", true},
        {"Windows-1252 letters go in", 0xDE, 0xE9, "say: Htd\xE9_", true},
        {"only the character's low byte counts", 0x41, 0x141,
         "say: Htd\xE9"
         "A_",
         true},
        {"control characters stay out", 9, 9,
         "say: Htd\xE9"
         "A_",
         true},
        {"code-page holes stay out", 0x81, 0x81,
         "say: Htd\xE9"
         "A_",
         true},
        {"delete stays out", 0x2E, 0x7F,
         "say: Htd\xE9"
         "A_",
         true},
        {"backspace takes one", 8, 8, "say: Htd\xE9_", true},
        {"escape closes the line", 27, 27, "say: Htd\xE9_", false},
        {"the chat key opens it empty", 'T', 't', "say: _", true},
    };
    for (const Step& s : steps) {
        Key(s.code, s.character);
        EXPECT_EQ(ChatLabel(), s.label) << s.name;
        EXPECT_EQ(m_stage->m_chatTyping, s.typing) << s.name;
        EXPECT_EQ(m_stage->GetHud().m_chatInputLabel->IsVisible(), s.typing) << s.name;
    }
    // The table typed a 'd' with the code of the right dodge key, and it must have gone into the
    // text alone.
    EXPECT_FALSE(m_stage->m_dodgingRight);
    // Keys without a character still act while typing.
    Key(kCodeMouseLeft);
    EXPECT_EQ(m_stage->m_statistics.GetShots(), 1);
    // Backspace on an empty line does nothing.
    Key(8, 8);
    EXPECT_EQ(ChatLabel(), "say: _");
    // A line of 1,000 characters goes to the partner whole.
    const std::string line(1000, 'x');
    for (char character : line) {
        Key('X', uint32_t(character));
    }
    EXPECT_EQ(m_stage->m_chatInput, line);
    // Throws away what was sent so far, so that the comparison below sees only what Enter sends.
    connection.TakeSent();
    Key(13, 13);
    EXPECT_FALSE(m_stage->m_chatTyping);
    EXPECT_FALSE(m_stage->GetHud().m_chatInputLabel->IsVisible());
    EXPECT_EQ(connection.TakeSent(),
              nettest::Frame(datagen::NetBodyByName("CMPChatMessage", datagen::NetString(line))));
}

// The chat line being typed closes whenever the level it belongs to goes; a received line goes
// with the HUD.
TEST_F(PlayInputTest, TheChatLineClosesWithItsLevel) {
    struct Case {
        const char* name;
        std::function<void(FrameStage&)> act;
        // Whether the action also hides the received line, and not just the one being typed.
        bool receivedLineHidden;
    };
    const Case cases[] = {
        {"level end",
         [](FrameStage& s) {
             s.m_playerLost = true;
             s.SetLevelPhase(LevelPhase::kEnding);
         },
         false},
        {"lost connection",
         [](FrameStage& s) {
             // The flag is set before EndRide, so the ride ends as one whose connection was lost.
             s.m_connectionLost = true;
             s.EndRide();
         },
         false},
        {"new game", [](FrameStage& s) { s.NewGame(); }, true},
        {"restart", [](FrameStage& s) { s.LevelStart(nullptr, "ride"); }, false},
        {"HUD hidden", [](FrameStage& s) { s.HideHud(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_stage->ClearLevelEnd();
        ConnectCapturing(true);
        m_stage->m_peerReadyDuringLoad = true;
        StartRunning();
        Key('T', 't');
        Key('H', 'h');
        m_stage->ShowChatLine("hello");
        // Stops here if the line never opened; the checks for a closed line would otherwise pass
        // without proving anything.
        ASSERT_TRUE(m_stage->m_chatTyping);
        c.act(*m_stage);
        Frame(10);
        EXPECT_FALSE(m_stage->m_chatTyping);
        EXPECT_FALSE(m_stage->GetHud().m_chatInputLabel->IsVisible());
        // The label and the stage's own flag are checked against the same value, so the two cannot
        // drift apart.
        EXPECT_EQ(!m_stage->GetHud().m_chatLineLabel->IsVisible(), c.receivedLineHidden);
        EXPECT_EQ(!m_stage->m_chatLineShown, c.receivedLineHidden);
        // A character typed now goes nowhere near the line.
        Key('K', 'k');
        // Closing keeps the typed "h" in m_chatInput; an unchanged "h" therefore shows that the
        // 'k' was not added.
        EXPECT_EQ(m_stage->m_chatInput, "h");
        EXPECT_FALSE(m_stage->GetHud().m_chatInputLabel->IsVisible());
    }
}

TEST_F(PlayInputTest, AKeyAfterTheLevelsEndClosesTheStatistics) {
    StartRunning();
    m_stage->SetLevelPhase(LevelPhase::kWaitingForKey);
    m_stage->m_statistics.ShowScreen(nullptr, 0);
    // 'D' is bound to a dodge and a spell, yet here it may only dismiss the screen and end the
    // level.
    Key('D');
    EXPECT_EQ(m_stage->GetLevelPhase(), LevelPhase::kEnded);
    EXPECT_FALSE(m_stage->m_statistics.IsShown());
    EXPECT_FALSE(m_stage->m_dodgingRight);
}

TEST_F(PlayInputTest, TheCursorMovesOnlyWhileTheLevelRuns) {
    struct Case {
        const char* name;
        std::function<void(FrameStage&)> state;
        bool moves;
    };
    const Case cases[] = {
        {"menu ride", [](FrameStage& s) { s.SetLevelPhase(LevelPhase::kFlythrough); }, false},
        {"counting down", [](FrameStage& s) { s.SetLevelPhase(LevelPhase::kCountdown); }, false},
        {"paused", [](FrameStage& s) { s.m_paused = true; }, false},
        {"waiting to respawn", [](FrameStage& s) { s.m_waitingToRespawn = true; }, false},
        {"running", [](FrameStage&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRunning();
        // Places the cursor while the level still runs, giving a known 0.3 that a blocked move
        // must leave alone.
        m_stage->OnCursor(0.3f, 0.3f, 0, 0);
        c.state(*m_stage);
        m_stage->OnCursor(0.2f, 0.2f, 0, 0);
        EXPECT_FLOAT_EQ(m_stage->GetX(), c.moves ? 0.2f : 0.3f);
        // The cursor's own move goes through the same filter.
        m_stage->CGuiCursor::Reset();
        EXPECT_FLOAT_EQ(m_stage->GetX(), c.moves ? 0.5f : 0.3f);
        // The cases write these flags directly, so they are cleared directly before the next one.
        m_stage->m_paused = false;
        m_stage->m_waitingToRespawn = false;
    }
}

}  // namespace
