#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "data/generators/net_stream.h"
#include "tests/net/net_loopback_support.h"
#include "tests/support/fake_clock.h"

using namespace nettest;
using datagen::NetBodyByIndex;
using datagen::NetBodyByName;

namespace {

class HostilePeerTest : public testing::Test {
protected:
    void SetUp() override {
        MessageLog::Reset();
        CNetSharedObject::ResetIdCounter();
    }
    void TearDown() override { PumpPasses(1); }
};

// A host with a raw peer connected to it.
struct Game {
    Game() : peer(host.port) {
        connected = peer.connected && PumpUntil([&] { return host.Connected(); });
    }

    const std::vector<int>& Closes() const { return host.connectionListener.closes; }

    Host host;
    RawPeer peer;
    bool connected = false;
};

// An idle timeout as an owner that waits for an answer would set it.
constexpr uint32_t kIdleTimeoutMs = 5000;

// Lets pump passes go by while the clock moves on in steps of a second; each second may first
// let the peer act.
void PassSeconds(FakeClock& clock, uint32_t seconds,
                 const std::function<void()>& eachSecond = nullptr) {
    for (uint32_t i = 0; i < seconds; ++i) {
        clock.Advance(1000);
        if (eachSecond) {
            eachSecond();
        }
        PumpPasses(1);
    }
}

// Fills the host's connection until its send queue holds bytes the peer has not taken.
void FillTheConnection(Host& host) {
    const CString chunk(64 * 1024, 'f');
    for (int i = 0; i < 1024 && host.connection->GetSendQueueBytes() == 0; ++i) {
        host.connection->QueueSend(new CTestText(chunk));
    }
}

// Leaves this process no free descriptor while it lives.
class DescriptorExhaustion {
public:
    DescriptorExhaustion() {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit low = m_saved;
        low.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, 1024);
        setrlimit(RLIMIT_NOFILE, &low);
        for (int fd = dup(0); fd >= 0; fd = dup(0)) {
            m_taken.push_back(fd);
        }
        exhausted = errno == EMFILE;
    }
    ~DescriptorExhaustion() {
        for (int fd : m_taken) {
            close(fd);
        }
        setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    DescriptorExhaustion(const DescriptorExhaustion&) = delete;
    DescriptorExhaustion& operator=(const DescriptorExhaustion&) = delete;

    bool exhausted = false;

private:
    rlimit m_saved{};
    std::vector<int> m_taken;
};

std::vector<std::string> Spells(int count) {
    std::vector<std::string> spells;
    for (int i = 0; i < count; ++i) {
        spells.push_back("spell " + std::to_string(i));
    }
    return spells;
}

}  // namespace

TEST_F(HostilePeerTest, AFloodIsTakenABudgetAPassInOrder) {
    Game game;
    ASSERT_TRUE(game.connected);
    constexpr int kMessages = 5000;
    Bytes flood = Frame(NetBodyByName("CMPTestSpell", U32(0)));
    for (int i = 1; i < kMessages; ++i) {
        const Bytes next = Frame(NetBodyByIndex(0, U32(static_cast<uint32_t>(i))));
        flood.insert(flood.end(), next.begin(), next.end());
    }
    game.peer.Write(flood);
    size_t mostInOnePass = 0;
    int passes = 0;
    while (MessageLog::Get().count < kMessages && passes < 1000) {
        const size_t before = MessageLog::Get().count;
        CAsyncSocket::PumpEvents(5);
        mostInOnePass = std::max(mostInOnePass, MessageLog::Get().count - before);
        ++passes;
    }
    // A slow machine ends a pass by its time budget before the message budget.
    EXPECT_LE(mostInOnePass, size_t{CNetSocket::kMaxMessagesPerPump});
    EXPECT_GE(passes, kMessages / CNetSocket::kMaxMessagesPerPump);
    EXPECT_EQ(MessageLog::Get().received, Spells(kMessages));
    EXPECT_TRUE(game.Closes().empty());
}

TEST_F(HostilePeerTest, APeerThatNeverReadsIsClosedAtTheSendQueueCap) {
    Game game;
    ASSERT_TRUE(game.connected);
    const CString text(1024, 't');
    uint64_t queued = 0;
    uint64_t mostWaiting = 0;
    while (game.Closes().empty() && queued < (64u << 20)) {
        game.host.connection->QueueSend(new CTestText(text));
        queued += text.size();
        mostWaiting = std::max(mostWaiting, game.host.connection->GetSendQueueBytes());
    }
    EXPECT_EQ(game.Closes(), (std::vector<int>{WSAENOBUFS}));
    EXPECT_LE(mostWaiting, CNetSocket::kDefaultMaxSendQueueBytes);
    EXPECT_EQ(game.host.connection->GetSendQueueBytes(), 0u);
    EXPECT_GT(MessageLog::Get().errors, 0);
}

TEST_F(HostilePeerTest, TimeoutsOfAStalledPeer) {
    struct Case {
        const char* name;
        // What the peer does before it falls silent.
        std::function<void(Game&)> start;
        uint32_t timeoutSeconds;
        // Bytes the peer sends at these seconds after the start, none when empty.
        std::vector<uint32_t> trickleSeconds = {};
    };
    const Case cases[] = {
        {"a length and one byte of the body",
         [](Game& game) {
             game.peer.Write({100, 0, 0, 0, 0x01});
         },
         CNetSocket::kPartialMessageTimeoutMs / 1000},
        {"half a length",
         [](Game& game) {
             game.peer.Write({100, 0});
         },
         CNetSocket::kPartialMessageTimeoutMs / 1000},
        {"reads nothing while the host has more to send",
         [](Game& game) { FillTheConnection(game.host); }, CNetSocket::kSendStallTimeoutMs / 1000},
        {"silent past an idle timeout",
         [](Game& game) { game.host.connection->SetIdleTimeout(kIdleTimeoutMs); },
         kIdleTimeoutMs / 1000},
        // The message's time counts from its first byte, however the rest trickles in.
        {"one byte every timeout - 1 s",
         [](Game& game) { game.peer.Write({100}); },
         CNetSocket::kPartialMessageTimeoutMs / 1000,
         {CNetSocket::kPartialMessageTimeoutMs / 1000 - 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(5000);
        Game game;
        ASSERT_TRUE(game.connected);
        c.start(game);
        PumpPasses(3);
        uint32_t second = 0;
        const auto trickle = [&] {
            ++second;
            const auto& at = c.trickleSeconds;
            if (std::find(at.begin(), at.end(), second) != at.end()) {
                game.peer.Write({0});
            }
        };
        PassSeconds(clock, c.timeoutSeconds - 1, trickle);
        EXPECT_TRUE(game.Closes().empty());
        PassSeconds(clock, 2, trickle);
        EXPECT_EQ(game.Closes(), (std::vector<int>{WSAETIMEDOUT}));
    }
}

TEST_F(HostilePeerTest, QuietTimesThatAreNoStall) {
    FakeClock clock(5000);
    Game game;
    ASSERT_TRUE(game.connected);
    // A talking peer keeps a connection with an idle timeout open however long it lasts.
    game.host.connection->SetIdleTimeout(kIdleTimeoutMs);
    game.peer.Write(Frame(NetBodyByName("CMPTestSpell", U32(0))));
    for (uint32_t second = 1; second <= 20; ++second) {
        PassSeconds(clock, 1);
        game.peer.Write(Frame(NetBodyByIndex(0, U32(second))));
        PumpPasses(2);
    }
    EXPECT_EQ(MessageLog::Get().received.size(), 21u);
    // Without an idle timeout a silent peer is normal; a partial message across the program's own
    // long pause (a level load, one late pass) is not held against the peer either.
    game.host.connection->SetIdleTimeout(0);
    game.peer.Write({100, 0, 0, 0, 0x01});
    PumpPasses(2);
    clock.Advance(60000);
    PumpPasses(1);
    EXPECT_TRUE(game.Closes().empty());
}

TEST_F(HostilePeerTest, AGameTakesOnePeerAndClosesTheRest) {
    Host host;
    Joiner joiner(host.port);
    ASSERT_TRUE(PumpUntil([&] { return host.Connected() && !joiner.connects.empty(); }));
    for (int i = 2; i <= 100; ++i) {
        SCOPED_TRACE(i);
        RawPeer extra(host.port);
        ASSERT_TRUE(extra.connected);
        EXPECT_TRUE(PumpUntil([&] { return extra.IsClosedByHost(); }));
    }
    EXPECT_EQ(host.accepts, (std::vector<int>{0}));
    joiner.socket->QueueSend(new CMPTestSpell(5));
    ASSERT_TRUE(PumpUntil([] { return MessageLog::Get().count == 1; }));
    EXPECT_EQ(MessageLog::Get().received, (std::vector<std::string>{"spell 5"}));
    EXPECT_TRUE(host.connectionListener.closes.empty());
}

TEST_F(HostilePeerTest, AnAcceptWithoutDescriptorsIsReportedOnceAndDoesNotSpin) {
    {
        // The sanitizer checks a call's dynamic type by looking the type up the first time, which
        // takes a free descriptor: one ordinary accept goes first.
        Host warmUp;
        RawPeer first(warmUp.port);
        ASSERT_TRUE(PumpUntil([&] { return warmUp.Connected(); }));
    }
    FakeClock clock(5000);
    Host host;
    RawPeer peer(host.port);
    ASSERT_TRUE(peer.connected);
    {
        DescriptorExhaustion exhaustion;
        ASSERT_TRUE(exhaustion.exhausted);
        int passes = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < end) {
            CAsyncSocket::PumpEvents(5);
            ++passes;
        }
        EXPECT_EQ(host.accepts.size(), 1u);
        EXPECT_FALSE(host.Connected());
        // Every pass waited for its events: a spinning loop makes thousands in this time.
        EXPECT_LE(passes, 300 / 5 + 5);
    }
    // With descriptors back, the waiting peer gets in once the listener has rested.
    clock.Advance(CAsyncSocket::kAcceptRetryMs);
    EXPECT_TRUE(PumpUntil([&] { return host.Connected(); }));
    EXPECT_EQ(host.accepts.size(), 2u);
}
