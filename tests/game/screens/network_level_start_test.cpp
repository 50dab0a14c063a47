#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "data/generators/net_stream.h"
#include "game/multiplayer/mp_command.h"
#include "game/stage/difficulty.h"
#include "tests/game/screens/network_game_fixture.h"
#include "tests/support/fake_clock.h"

using datagen::NetBodyByIndex;
using datagen::NetBodyByName;
using nettest::CaptureSocket;
using nettest::Concat;
using nettest::Frame;
using nettest::U32;

namespace {

using mptest::Bytes;

Bytes F32(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return U32(bits);
}

// What each side of a cooperative game sends when level 2 starts at normal difficulty: the host
// names the level and its new game's state (score 0, mana 50, energy 100); the joiner, once its
// level is loaded, its state and readiness; the host answers that readiness. Each side's golden
// bytes are the other side's input.
const Bytes kHostStart = Concat({
    Frame(NetBodyByName("CMPLoadLevel", Concat({U32(2), U32(1), U32(1)}))),
    Frame(NetBodyByName("CMPStateUpdate", Concat({U32(0), F32(50), F32(100)}))),
});
const Bytes kJoinerStart = Concat({
    Frame(NetBodyByName("CMPStateUpdate", Concat({U32(0), F32(50), F32(100)}))),
    Frame(NetBodyByName("CMPGamePrepared", {})),
});
const Bytes kHostAnswer = Frame(NetBodyByName("CMPGamePrepared", {}));

class LevelStartTraceTest : public mptest::GameFixture {
protected:
    CaptureSocket& Connect(bool host) {
        auto* connection = new CaptureSocket();
        m_game->SetConnection(std::unique_ptr<CNetArchiveSocket>(connection));
        m_game->m_host = host;
        connection->QueueReceive(new CNetObject);
        return *connection;
    }
};

}  // namespace

TEST_F(LevelStartTraceTest, TheHostNamesTheLevelAndAnswersTheJoinersReadiness) {
    CaptureSocket& connection = Connect(true);
    m_game->m_cooperative = true;
    SetCurrentDifficulty(1);
    m_game->StartLevel(2);
    EXPECT_EQ(connection.TakeSent(), kHostStart);
    EXPECT_EQ(m_game->m_countdown.GetPhase(), CStartCountdown::Phase::kWaitingForPeer);
    connection.Feed(kJoinerStart);
    EXPECT_EQ(connection.TakeSent(), kHostAnswer);
    EXPECT_EQ(m_game->m_countdown.GetPhase(), CStartCountdown::Phase::kSignalled);
    EXPECT_TRUE(m_game->m_peerPrepared);
    EXPECT_FALSE(connection.IsConnectionLost());
}

TEST_F(LevelStartTraceTest, TheJoinerStartsTheHostsLevelAndWaitsForTheAnswer) {
    CaptureSocket& connection = Connect(false);
    SetCurrentDifficulty(0);
    connection.Feed(kHostStart);
    EXPECT_EQ(m_game->m_levelNumber, 2);
    EXPECT_EQ(GetCurrentDifficulty(), 1);
    EXPECT_TRUE(m_game->m_cooperative);
    EXPECT_TRUE(m_game->IsCountingDown());
    EXPECT_EQ(connection.TakeSent(), kJoinerStart);
    EXPECT_EQ(m_game->m_countdown.GetPhase(), CStartCountdown::Phase::kWaitingForPeer);
    connection.Feed(kHostAnswer);
    EXPECT_EQ(m_game->m_countdown.GetPhase(), CStartCountdown::Phase::kSignalled);
    EXPECT_TRUE(connection.TakeSent().empty());
    EXPECT_FALSE(connection.IsConnectionLost());
}

// Readiness outside a countdown is ignored: it neither starts a count nor is answered.
TEST_F(LevelStartTraceTest, ReadinessOutsideACountdownIsIgnored) {
    CaptureSocket& connection = Connect(true);
    connection.Feed(kHostAnswer);
    EXPECT_FALSE(m_game->m_peerPrepared);
    EXPECT_TRUE(connection.TakeSent().empty());
    EXPECT_FALSE(connection.IsConnectionLost());
}

// The host restarts a level as a new game; the joiner, receiving the same level while it plays,
// starts a new game too, while the next level keeps what the game has won so far.
TEST_F(LevelStartTraceTest, TheJoinersRestartIsANewGameLikeTheHosts) {
    struct Case {
        const char* name;
        int32_t level;
        bool newGame;
    };
    const Case cases[] = {{"restart", 2, true}, {"next level", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureSocket& connection = Connect(false);
        connection.Feed(kHostStart);
        ASSERT_EQ(m_game->m_levelNumber, 2);
        m_game->m_score = 500;
        m_game->m_energy = 40;
        m_game->m_inventory[5] = 3;
        // The host's next start comes after its own level load and a few keys.
        FakeClock clock(timeGetTime());
        clock.Advance(CMPLevelStartLimit::kIntervalMs);
        connection.Feed(Frame(NetBodyByIndex(0, Concat({U32(c.level), U32(1), U32(1)}))));
        EXPECT_EQ(m_game->m_levelNumber, c.level);
        EXPECT_EQ(m_game->m_score, c.newGame ? 0 : 500);
        EXPECT_EQ(m_game->m_energy, c.newGame ? CPlayerState::kFullEnergy : 40.0f);
        EXPECT_EQ(m_game->m_inventory[5], c.newGame ? 0 : 3);
        m_game->CloseConnection();
    }
}

// A connection is never overwritten: the one held before is closed first.
TEST_F(LevelStartTraceTest, ANewConnectionClosesTheOldOne) {
    struct Watched : CaptureSocket {
        explicit Watched(bool& gone) : m_gone(gone) {}
        ~Watched() override { m_gone = true; }
        bool& m_gone;
    };
    bool firstGone = false;
    m_game->SetConnection(std::make_unique<Watched>(firstGone));
    EXPECT_EQ(m_game->GetConnection()->GetListener(), m_game.get());
    CaptureSocket& second = Connect(false);
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(m_game->GetConnection(), &second);
}
