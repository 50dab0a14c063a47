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
#include "game/session/player_state.h"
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
using nettest::F32;
using nettest::Frame;
using nettest::I32;
using nettest::U32;
using nettest::Vec;

namespace {

using mptest::Bytes;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class MPCommandTest : public mptest::RecipientFixture {};

// A removal the test can see without a scene.
struct WatchedPowerup : CPowerup {
    void Remove() override { removed = true; }
    bool removed = false;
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
// decoded and carried out on the recipient.
TEST_F(MPCommandTest, TheTenMessagesByNameThenByIndex) {
    CEnemy enemy;
    WatchedPowerup powerup;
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
    EXPECT_EQ(m_recipient.level, 3);
    EXPECT_EQ(GetCurrentDifficulty(), 2);
    EXPECT_TRUE(m_recipient.cooperative);
    EXPECT_TRUE(enemy.IsDying());
    EXPECT_TRUE(powerup.removed);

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
    // The difficulty and the game type are set before the level starts; the same level again
    // while it runs is the host's restart.
    const std::vector<std::string> carriedOut = {
        "prepared",           "cursor 1.5 -2 300", "shot 1 2 3 along 0 0 1 spell 2",
        "state 1234 40.5 75", "chat hello there",  "give spell 3"};
    std::vector<std::string> expected = {"cooperative 1", "start level 3 at difficulty 2"};
    expected.insert(expected.end(), carriedOut.begin(), carriedOut.end());
    expected.insert(expected.end(), {"cooperative 1", "new game", "start level 3 at difficulty 2"});
    expected.insert(expected.end(), carriedOut.begin(), carriedOut.end());
    EXPECT_EQ(m_recipient.log, expected);
}

// A message reaches the recipient that listens to its socket and nothing else: on a socket
// without one every message is decoded and dropped, each level and spell number within its own
// range, and the next one still comes.
TEST_F(MPCommandTest, ASocketWithoutRecipientDeliversToNobody) {
    CEnemy enemy;
    WatchedPowerup powerup;
    struct Case {
        const char* name;
        CNetSocketListener* listener;
    };
    CNetSocketListener bystander;
    const Case cases[] = {{"no listener", nullptr},
                          {"a listener that is no recipient", &bystander}};
    const std::vector<Bytes> frames = {
        Frame(NetBodyByName("CMPLoadLevel", Concat({I32(16), I32(2), U32(1)}))),
        Frame(NetBodyByName("CMPGamePrepared", {})),
        Frame(NetBodyByName("CMPCursorUpdate", Vec(1, 2, 3))),
        Frame(NetBodyByName("CMPShot", Concat({Vec(0, 0, 0), Vec(0, 0, 1), I32(1000)}))),
        Frame(NetBodyByName("CMPStateUpdate", Concat({I32(1), F32(2), F32(3)}))),
        Frame(NetBodyByName("CMPRemoveEnemy", NetRefById(0))),
        Frame(NetBodyByName("CMPRemovePowerup", NetRefById(1))),
        Frame(NetBodyByName("CMPChatMessage", NetString("hello"))),
        Frame(NetBodyByName("CMPGiveSpell", I32(3))),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureSocket socket(c.listener);
        socket.QueueReceive(new CNetObject);
        for (const Bytes& frame : frames) {
            socket.Feed(frame);
        }
        EXPECT_FALSE(socket.IsConnectionLost());
        EXPECT_EQ(socket.GetReceivedClassCount(), int32_t(frames.size()));
        // The fixed ranges still hold.
        socket.Feed(Frame(NetBodyByName("CMPLoadLevel", Concat({I32(17), I32(0), U32(0)}))));
        EXPECT_TRUE(socket.IsConnectionLost());
    }
    EXPECT_TRUE(m_recipient.log.empty());
    EXPECT_FALSE(enemy.IsDying());
    EXPECT_FALSE(powerup.removed);
}

// A message that fails to travel tells the recipient that the connection is lost, unless the
// recipient has already let go of that connection.
TEST_F(MPCommandTest, AFailedSendTellsOnlyTheConnectionsHolder) {
    struct Case {
        const char* name;
        bool held;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"held", true, {"connection lost", "connection lost"}},
        {"let go", false, {"connection lost"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mptest::FakeRecipient recipient;
        CaptureSocket socket(&recipient);
        recipient.connection = c.held ? &socket : nullptr;
        socket.OnError(WSAECONNRESET);
        socket.QueueSend(new CMPGiveSpell(3));
        EXPECT_EQ(recipient.log, c.log);
    }
}

// What the play class tells the partner: its shots, kills, pickups and gifts, and every change
// of score, mana or energy.
// A chat line goes out whole and arrives whole: the line has no limit of its own, only what one
// message carries.
TEST_F(MPCommandTest, AChatLineTravelsWhole) {
    m_recipient.phase = mptest::Phase::kRunning;
    const std::string line(1000, 'a');
    const Bytes bytes = Send(new CMPChatMessage(line));
    EXPECT_EQ(bytes, Frame(NetBodyByName("CMPChatMessage", NetString(line))));
    m_receiver->Feed(bytes);
    EXPECT_FALSE(m_receiver->IsConnectionLost());
    EXPECT_EQ(m_recipient.log, std::vector<std::string>{"chat " + line});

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
    CPlayerState state;
    SendToPartner<CMPGiveSpell>(state, 3);
    auto* connection = new CaptureSocket();
    state.SetConnection(std::unique_ptr<CNetArchiveSocket>(connection));
    SendToPartner<CMPGiveSpell>(state, 4);
    EXPECT_EQ(connection->TakeSent(), Frame(NetBodyByName("CMPGiveSpell", I32(4))));
    connection->OnError(WSAECONNRESET);
    SendToPartner<CMPGiveSpell>(state, 5);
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
// closes and the recipient learns that it is lost.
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
         Concat({Vec(0, 0, 0), Vec(0, 0, 1), I32(mptest::FakeRecipient::kAttackCount)})},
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
        m_recipient.log.clear();
        NewReceiver();
        m_receiver->Feed(Frame(NetBodyByName(c.className, c.fields)));
        EXPECT_TRUE(m_receiver->IsConnectionLost());
        EXPECT_EQ(m_recipient.log, std::vector<std::string>{"connection lost"});
    }
    EXPECT_FALSE(enemy.IsDying());
}

// The edges of each range are accepted; values beyond the game's own are clamped.
TEST_F(MPCommandTest, EdgeValuesAreAcceptedAndClamped) {
    CEnemy enemy;
    WatchedPowerup powerup;
    ASSERT_EQ(powerup.GetId(), 1u);
    m_recipient.phase = mptest::Phase::kRunning;
    m_recipient.cooperative = true;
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
    // The partner's mana and energy are clamped to 0..100, its cursor point to a million.
    EXPECT_EQ(m_recipient.log,
              (std::vector<std::string>{"give spell 1", "give spell 10",
                                        "shot 1e+30 0 0 along 0 0.001 0 spell 0",
                                        "state -2147483648 100 0", "cursor 1e+06 -1e+06 0",
                                        "chat " + std::string(255, '\xE9'), "chat hi\tthere\x81"}));
    EXPECT_FALSE(enemy.IsDying());
    EXPECT_FALSE(powerup.removed);
}

// Messages that make no sense in the recipient's role or state change nothing, and the
// connection stays.
TEST_F(MPCommandTest, MessagesOutOfRoleOrStateAreIgnored) {
    using mptest::FakeRecipient;
    using mptest::Phase;
    CEnemy enemy;
    WatchedPowerup powerup;
    struct Case {
        const char* name;
        std::function<void(FakeRecipient&)> setUp;
        Bytes frame;
    };
    const Bytes shot =
        Frame(NetBodyByName("CMPShot", Concat({Vec(0, 0, 0), Vec(0, 0, 1), I32(1)})));
    const Bytes chat = Frame(NetBodyByName("CMPChatMessage", NetString("hi")));
    const std::vector<Case> cases = {
        {"load level on the host", [](FakeRecipient& r) { r.host = true; },
         Frame(NetBodyByName("CMPLoadLevel", Concat({I32(2), I32(1), U32(1)})))},
        {"readiness outside a countdown", [](FakeRecipient& r) { r.phase = Phase::kRunning; },
         Frame(NetBodyByName("CMPGamePrepared", {}))},
        {"give spell outside a level", [](FakeRecipient& r) { r.cooperative = true; },
         Frame(NetBodyByName("CMPGiveSpell", I32(3)))},
        {"give spell head to head", [](FakeRecipient& r) { r.phase = Phase::kRunning; },
         Frame(NetBodyByName("CMPGiveSpell", I32(3)))},
        {"give spell once the level has ended",
         [](FakeRecipient& r) {
             r.phase = Phase::kEnded;
             r.cooperative = true;
         },
         Frame(NetBodyByName("CMPGiveSpell", I32(3)))},
        {"state outside a level", [](FakeRecipient&) {},
         Frame(NetBodyByName("CMPStateUpdate", Concat({I32(7), F32(1), F32(2)})))},
        {"shot outside a level", [](FakeRecipient&) {}, shot},
        {"shot once the level has ended", [](FakeRecipient& r) { r.phase = Phase::kEnded; }, shot},
        {"chat once the level has ended", [](FakeRecipient& r) { r.phase = Phase::kEnded; }, chat},
        {"chat behind the menus", [](FakeRecipient& r) { r.phase = Phase::kOver; }, chat},
        {"remove enemy outside a level", [](FakeRecipient&) {},
         Frame(NetBodyByName("CMPRemoveEnemy", NetRefById(0)))},
        {"remove powerup outside a level", [](FakeRecipient&) {},
         Frame(NetBodyByName("CMPRemovePowerup", NetRefById(1)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRecipient recipient;
        c.setUp(recipient);
        const FakeRecipient before = recipient;
        CaptureSocket socket(&recipient);
        socket.QueueReceive(new CNetObject);
        socket.Feed(c.frame);
        EXPECT_FALSE(socket.IsConnectionLost());
        EXPECT_TRUE(recipient.log.empty());
        EXPECT_EQ(recipient.phase, before.phase);
        EXPECT_EQ(recipient.cooperative, before.cooperative);
    }
    EXPECT_FALSE(enemy.IsDying());
    EXPECT_FALSE(powerup.removed);
}
