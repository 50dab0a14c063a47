#include "game/multiplayer/mp_command.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/generators/net_stream.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/stage/difficulty.h"
#include "tests/game/multiplayer/mp_fixture.h"
#include "tests/support/fake_clock.h"

using datagen::NetBodyByIndex;
using datagen::NetBodyByName;
using datagen::NetRefById;
using datagen::NetRefByIndex;
using datagen::NetString;
using nettest::CaptureSocket;
using nettest::Concat;
using nettest::Frame;
using nettest::U32;

namespace {

using mptest::Bytes;

Bytes I32(int32_t value) {
    return U32(static_cast<uint32_t>(value));
}

Bytes F32(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return U32(bits);
}

Bytes Vec(float x, float y, float z) {
    return Concat({F32(x), F32(y), F32(z)});
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Two ends of one connection without the operating system; the receiving end belongs to the
// game object, as a connection handed over by the multiplayer screens does.
class MPCommandTest : public mptest::GameFixture {
protected:
    void SetUp() override {
        mptest::GameFixture::SetUp();
        CNetSharedObject::ResetIdCounter();
        m_sender = std::make_unique<CaptureSocket>();
        NewReceiver();
    }
    void TearDown() override {
        m_sender.reset();
        m_receiver.reset();
        mptest::GameFixture::TearDown();
    }

    void NewReceiver() {
        m_receiver = std::make_unique<CaptureSocket>(m_game.get());
        m_receiver->QueueReceive(new CNetObject);
    }
    Bytes Send(CNetObject* message) {
        m_sender->QueueSend(message);
        return m_sender->TakeSent();
    }

    std::unique_ptr<CaptureSocket> m_sender;
    std::unique_ptr<CaptureSocket> m_receiver;
};

struct Golden {
    const char* name;
    std::function<CNetObject*()> make;
    Bytes fields;
    // The fields the second time, when a reference goes by index.
    Bytes againFields;
};

}  // namespace

// Each message by name the first time, by its class index every later time, and every one
// decoded and carried out by the receiving game.
TEST_F(MPCommandTest, TheTenMessagesByNameThenByIndex) {
    CEnemy enemy;
    CPowerup powerup;
    ASSERT_EQ(enemy.GetId(), 0u);
    ASSERT_EQ(powerup.GetId(), 1u);
    const std::vector<Golden> golden = {
        {"CMPCommand", [] { return new CMPCommand; }, {}, {}},
        {"CMPLoadLevel",
         [] { return new CMPLoadLevel(3, 2, true); },
         Concat({I32(3), I32(2), U32(1)}),
         {}},
        {"CMPGamePrepared", [] { return new CMPGamePrepared; }, {}, {}},
        {"CMPCursorUpdate",
         [] { return new CMPCursorUpdate(CGfxVector(1.5f, -2.0f, 300.0f)); },
         Vec(1.5f, -2.0f, 300.0f),
         {}},
        {"CMPShot",
         [] { return new CMPShot(CGfxVector(1, 2, 3), CGfxVector(0, 0, 1), 2); },
         Concat({Vec(1, 2, 3), Vec(0, 0, 1), I32(2)}),
         {}},
        {"CMPStateUpdate",
         [] { return new CMPStateUpdate(1234, 40.5f, 75.0f); },
         Concat({I32(1234), F32(40.5f), F32(75.0f)}),
         {}},
        {"CMPRemoveEnemy", [&] { return new CMPRemoveEnemy(&enemy); }, NetRefById(0),
         NetRefByIndex(0)},
        {"CMPRemovePowerup", [&] { return new CMPRemovePowerup(&powerup); }, NetRefById(1),
         NetRefByIndex(1)},
        {"CMPChatMessage",
         [] { return new CMPChatMessage("hello there"); },
         NetString("hello there"),
         {}},
        {"CMPGiveSpell", [] { return new CMPGiveSpell(3); }, I32(3), {}},
    };
    for (const Golden& g : golden) {
        SCOPED_TRACE(g.name);
        const Bytes bytes = Send(g.make());
        EXPECT_EQ(bytes, Frame(NetBodyByName(g.name, g.fields)));
        m_receiver->Feed(bytes);
    }
    EXPECT_EQ(m_game->m_levelNumber, 3);
    EXPECT_EQ(GetCurrentDifficulty(), 2);
    EXPECT_TRUE(m_game->m_cooperative);
    EXPECT_EQ(m_game->m_partnerScore, 1234);
    EXPECT_EQ(m_game->m_partnerMana, 40.5f);
    EXPECT_EQ(m_game->m_partnerEnergy, 75.0f);
    EXPECT_TRUE(enemy.IsDying());
    EXPECT_EQ(m_game->m_cursorExchange.GetRemotePoint().z, 300.0f);

    // The host's restart comes after its own level load and a few keys.
    FakeClock clock(timeGetTime());
    clock.Advance(CMPLevelStartLimit::kIntervalMs);
    uint32_t index = 0;
    for (const Golden& g : golden) {
        SCOPED_TRACE(g.name);
        const Bytes bytes = Send(g.make());
        EXPECT_EQ(bytes,
                  Frame(NetBodyByIndex(index++, g.againFields.empty() ? g.fields : g.againFields)));
        m_receiver->Feed(bytes);
    }
    EXPECT_FALSE(m_receiver->IsConnectionLost());
    EXPECT_EQ(m_receiver->GetReceivedClassCount(), 10);
    // The same level again while it runs is the host's restart.
    EXPECT_EQ(m_game->log,
              (std::vector<std::string>{"start level 3", "chat hello there", "give spell 3",
                                        "start level 3", "chat hello there", "give spell 3"}));
}

// What the play class tells the partner: its shots, kills, pickups and gifts, and every change
// of score, mana or energy.
TEST_F(MPCommandTest, ThePlayClassSendsToThePartner) {
    CEnemy enemy;
    CPowerup powerup;
    auto* connection = new CaptureSocket();
    m_game->SetConnection(std::unique_ptr<CNetArchiveSocket>(connection));
    m_game->SendShot(CGfxVector(1, 2, 3), CGfxVector(0, 1, 0), 4);
    m_game->SendRemoveEnemy(enemy);
    m_game->SendRemovePowerup(powerup);
    m_game->SendGiveSpell(9);
    m_game->AddScore(25, nullptr);
    EXPECT_EQ(connection->TakeSent(),
              Concat({Frame(NetBodyByName("CMPShot", Concat({Vec(1, 2, 3), Vec(0, 1, 0), I32(4)}))),
                      Frame(NetBodyByName("CMPRemoveEnemy", NetRefById(0))),
                      Frame(NetBodyByName("CMPRemovePowerup", NetRefById(1))),
                      Frame(NetBodyByName("CMPGiveSpell", I32(9))),
                      Frame(NetBodyByName("CMPStateUpdate", Concat({I32(25), F32(m_game->m_mana),
                                                                    F32(m_game->m_energy)})))}));
}

// A chat line goes out whole and arrives whole: the line has no limit of its own, only what one
// message carries.
TEST_F(MPCommandTest, AChatLineTravelsWhole) {
    m_game->StartLevel(0);
    m_game->log.clear();
    const std::string line(1000, 'a');
    const Bytes bytes = Send(new CMPChatMessage(line));
    EXPECT_EQ(bytes, Frame(NetBodyByName("CMPChatMessage", NetString(line))));
    m_receiver->Feed(bytes);
    EXPECT_FALSE(m_receiver->IsConnectionLost());
    EXPECT_EQ(m_game->log, std::vector<std::string>{"chat " + line});

    // Only a line beyond what one message carries is cut; by name, the longest tag, it fits.
    m_sender = std::make_unique<CaptureSocket>();
    const std::string longest(CMPChatMessage::kMaxLength, 'b');
    const Bytes most = Send(new CMPChatMessage(longest + "cut"));
    EXPECT_EQ(most, Frame(NetBodyByName("CMPChatMessage", NetString(longest))));
    EXPECT_LE(most.size(), CNetDynPacket::kHeaderSize + CNetDynPacket::kMaxBodySize);
    NewReceiver();
    m_receiver->Feed(most);
    EXPECT_FALSE(m_receiver->IsConnectionLost());
}

TEST_F(MPCommandTest, StateUpdateOrdersManaBeforeEnergy) {
    EXPECT_EQ(Send(new CMPStateUpdate(-5, 1.0f, 2.0f)),
              Frame(NetBodyByName("CMPStateUpdate", Concat({I32(-5), F32(1.0f), F32(2.0f)}))));
}

TEST_F(MPCommandTest, NothingIsMadeWithoutAWorkingConnection) {
    SendToPartner<CMPGiveSpell>(*m_game, 3);
    auto* connection = new CaptureSocket(m_game.get());
    m_game->SetConnection(std::unique_ptr<CNetArchiveSocket>(connection));
    SendToPartner<CMPGiveSpell>(*m_game, 4);
    EXPECT_EQ(connection->TakeSent(), Frame(NetBodyByName("CMPGiveSpell", I32(4))));
    connection->OnError(WSAECONNRESET);
    SendToPartner<CMPGiveSpell>(*m_game, 5);
    EXPECT_TRUE(connection->TakeSent().empty());
}

namespace {

struct Hostile {
    const char* name;
    std::string className;
    Bytes fields;
};

}  // namespace

// Every checked field with a value the game cannot use: the decoding fails, the connection
// closes and the game learns that it is lost.
TEST_F(MPCommandTest, HostileValuesCloseTheConnection) {
    CEnemy enemy;
    CPowerup powerup;
    const std::vector<Hostile> cases = {
        {"give spell 0", "CMPGiveSpell", I32(0)},
        {"give spell 11", "CMPGiveSpell", I32(11)},
        {"give spell -1", "CMPGiveSpell", I32(-1)},
        {"give spell INT_MAX", "CMPGiveSpell", I32(INT_MAX)},
        {"give spell short", "CMPGiveSpell", Bytes{3, 0}},
        {"level 17", "CMPLoadLevel", Concat({I32(17), I32(0), U32(0)})},
        {"level -1", "CMPLoadLevel", Concat({I32(-1), I32(0), U32(0)})},
        {"difficulty 3", "CMPLoadLevel", Concat({I32(0), I32(3), U32(0)})},
        {"difficulty -1", "CMPLoadLevel", Concat({I32(0), I32(-1), U32(0)})},
        {"difficulty 65536", "CMPLoadLevel", Concat({I32(0), I32(65536), U32(0)})},
        {"cooperative 2", "CMPLoadLevel", Concat({I32(0), I32(0), U32(2)})},
        {"shot spell 99", "CMPShot", Concat({Vec(0, 0, 0), Vec(0, 0, 1), I32(99)})},
        {"shot spell -1", "CMPShot", Concat({Vec(0, 0, 0), Vec(0, 0, 1), I32(-1)})},
        {"shot spell past the table", "CMPShot",
         Concat({Vec(0, 0, 0), Vec(0, 0, 1), I32(kAttackCount)})},
        {"shot NaN origin", "CMPShot", Concat({Vec(kNaN, 0, 0), Vec(0, 0, 1), I32(1)})},
        {"shot NaN direction", "CMPShot", Concat({Vec(0, 0, 0), Vec(0, kNaN, 1), I32(1)})},
        {"shot infinite direction", "CMPShot", Concat({Vec(0, 0, 0), Vec(kInf, 0, 0), I32(1)})},
        {"shot zero direction", "CMPShot", Concat({Vec(0, 0, 0), Vec(0, 0, 0), I32(1)})},
        {"state NaN mana", "CMPStateUpdate", Concat({I32(0), F32(kNaN), F32(1)})},
        {"state infinite energy", "CMPStateUpdate", Concat({I32(0), F32(1), F32(-kInf)})},
        {"cursor NaN", "CMPCursorUpdate", Vec(0, kNaN, 0)},
        {"cursor infinite", "CMPCursorUpdate", Vec(0, 0, kInf)},
        {"remove enemy by an index never sent", "CMPRemoveEnemy", NetRefByIndex(0)},
        {"chat cut short", "CMPChatMessage", Bytes{5, 'a', 'b'}},
        {"chat of 1 MB", "CMPChatMessage", NetString(std::string(1 << 20, 'a'))},
    };
    ASSERT_EQ(powerup.GetId(), 1u);
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        m_game->log.clear();
        NewReceiver();
        m_receiver->Feed(Frame(NetBodyByName(c.className, c.fields)));
        EXPECT_TRUE(m_receiver->IsConnectionLost());
        EXPECT_EQ(m_game->log, std::vector<std::string>{"connection lost"});
    }
    EXPECT_FALSE(enemy.IsDying());
}

// The edges of each range are accepted; values beyond the game's own are clamped.
TEST_F(MPCommandTest, EdgeValuesAreAcceptedAndClamped) {
    CEnemy enemy;
    struct WatchedPowerup : CPowerup {
        void Remove() override { removed = true; }
        bool removed = false;
    } powerup;
    ASSERT_EQ(powerup.GetId(), 1u);
    m_game->StartLevel(0);
    m_game->m_cooperative = true;
    m_game->log.clear();
    const std::vector<Bytes> frames = {
        Frame(NetBodyByName("CMPGiveSpell", I32(1))),
        Frame(NetBodyByName("CMPGiveSpell", I32(10))),
        Frame(NetBodyByName("CMPShot", Concat({Vec(1e30f, 0, 0), Vec(0, 1e-3f, 0), I32(0)}))),
        Frame(NetBodyByName("CMPStateUpdate", Concat({I32(INT_MIN), F32(1e30f), F32(-1e30f)}))),
        Frame(NetBodyByName("CMPCursorUpdate", Vec(1e30f, -1e30f, 0))),
        Frame(NetBodyByName("CMPChatMessage", NetString(std::string(255, '\xE9')))),
        // Characters the screen cannot show are the screen's matter.
        Frame(NetBodyByName("CMPChatMessage", NetString("hi\tthere\x81"))),
        // An id no live object has: the enemy died here first.
        Frame(NetBodyByName("CMPRemoveEnemy", NetRefById(99))),
        // References of the wrong kind read as no object.
        Frame(NetBodyByName("CMPRemoveEnemy", NetRefById(1))),
        Frame(NetBodyByName("CMPRemovePowerup", NetRefById(0))),
    };
    for (const Bytes& frame : frames) {
        m_receiver->Feed(frame);
    }
    EXPECT_FALSE(m_receiver->IsConnectionLost());
    EXPECT_EQ(m_game->log,
              (std::vector<std::string>{"give spell 1", "give spell 10",
                                        "chat " + std::string(255, '\xE9'), "chat hi\tthere\x81"}));
    EXPECT_EQ(m_game->m_partnerScore, INT_MIN);
    EXPECT_EQ(m_game->m_partnerMana, CPlayerState::kFullMana);
    EXPECT_EQ(m_game->m_partnerEnergy, 0.0f);
    EXPECT_FALSE(enemy.IsDying());
    EXPECT_FALSE(powerup.removed);
}

// Messages that make no sense in the receiver's role or state change nothing, and the
// connection stays.
TEST_F(MPCommandTest, MessagesOutOfRoleOrStateAreIgnored) {
    CEnemy enemy;
    struct Case {
        const char* name;
        std::function<void(mptest::SpyGame&)> setUp;
        Bytes frame;
        std::function<bool(mptest::SpyGame&)> unchanged;
    };
    const std::vector<Case> cases = {
        {"load level on the host", [](mptest::SpyGame& g) { g.m_host = true; },
         Frame(NetBodyByName("CMPLoadLevel", Concat({I32(2), I32(1), U32(1)}))),
         [](mptest::SpyGame& g) { return g.log.empty() && !g.IsInLevel(); }},
        {"give spell outside a level", [](mptest::SpyGame& g) { g.m_cooperative = true; },
         Frame(NetBodyByName("CMPGiveSpell", I32(3))),
         [](mptest::SpyGame& g) { return g.log.empty(); }},
        {"give spell head to head",
         [](mptest::SpyGame& g) {
             g.StartLevel(0);
             g.m_cooperative = false;
             g.log.clear();
         },
         Frame(NetBodyByName("CMPGiveSpell", I32(3))),
         [](mptest::SpyGame& g) { return g.log.empty(); }},
        {"state outside a level", [](mptest::SpyGame&) {},
         Frame(NetBodyByName("CMPStateUpdate", Concat({I32(7), F32(1), F32(2)}))),
         [](mptest::SpyGame& g) { return g.m_partnerScore == 0; }},
        {"remove enemy outside a level", [](mptest::SpyGame&) {},
         Frame(NetBodyByName("CMPRemoveEnemy", NetRefById(0))),
         [&enemy](mptest::SpyGame&) { return !enemy.IsDying(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_game.reset();
        m_game = std::make_unique<mptest::SpyGame>();
        c.setUp(*m_game);
        NewReceiver();
        m_receiver->Feed(c.frame);
        EXPECT_FALSE(m_receiver->IsConnectionLost());
        EXPECT_TRUE(c.unchanged(*m_game));
    }
}

// A peer that has been sent a level start and not answered is timed out for silence while the
// start waits for it; once it has answered it is a partner, whose silence never counts.
TEST_F(MPCommandTest, OnlyAnUnansweredPeersSilenceCounts) {
    auto* connection = new CaptureSocket();
    m_game->SetConnection(std::unique_ptr<CNetArchiveSocket>(connection));
    m_game->m_host = true;
    m_game->OnFrame();
    EXPECT_EQ(connection->GetIdleTimeout(), 0u);
    m_game->StartLevel(0);
    m_game->OnFrame();
    EXPECT_EQ(connection->GetIdleTimeout(), CMainStage::kAnswerTimeoutMs);
    m_game->SendGamePrepared();
    EXPECT_TRUE(m_game->m_partnerEstablished);
    m_game->OnFrame();
    EXPECT_EQ(connection->GetIdleTimeout(), 0u);
    m_game->SetLevelPhase(LevelPhase::kRunning);
    m_game->OnFrame();
    EXPECT_EQ(connection->GetIdleTimeout(), 0u);
    // A restart waits for the partner's answer again, and its silence still does not count.
    m_game->ShowScreen(CMainStage::kScreenRestart);
    m_game->OnFrame();
    EXPECT_TRUE(m_game->IsCountingDown());
    EXPECT_EQ(connection->GetIdleTimeout(), 0u);
}
