/*
 * Runs the network layer over real TCP connections on the loopback address, with a Host at one end
 * and either a Joiner of the same layer or a RawPeer with hand-made bytes at the other. Events are
 * handled when a test pumps them, so a test acts, pumps until the expected result is there, and
 * then compares. Listeners record accepts, connects and closes, while messages of both ends land
 * in the one global MessageLog. That log is reset for each test and again for each case of a
 * table. Several tests pump a few passes more before comparing, so that a surplus message or a
 * second close would show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "data/generators/net_stream.h"
#include "tests/net/net_loopback_support.h"

using namespace nettest;
using datagen::NetBodyByIndex;
using datagen::NetBodyByName;

namespace {

using Strings = std::vector<std::string>;

// Log and id counter are global state, and a fresh counter is what lets a test expect "enemy 0"
// for its first shared object.
class LoopbackTest : public testing::Test {
protected:
    void SetUp() override {
        MessageLog::Reset();
        CNetSharedObject::ResetIdCounter();
    }
    // The test's own sockets are already destroyed here, so this pass runs without them.
    void TearDown() override { PumpPasses(1); }
};

// Copies the half-open range from begin to end; end must not exceed the size of the bytes.
Bytes Slice(const Bytes& bytes, size_t begin, size_t end) {
    return Bytes(bytes.begin() + begin, bytes.begin() + end);
}

// More than the operating system can hold for a connection nobody reads: the largest send buffer
// the kernel may grow to, plus a few times the starting receive buffer (which grows only as its
// reader reads), and a margin. A text of this length is sure to wait in the send queue, however
// the kernel sizes its buffers under load.
uint32_t BeyondTheSocketBuffers() {
    // The kernel lists minimum, default and maximum in these files. If a file cannot be opened,
    // the reads leave the preset values in place.
    const auto limits = [](const char* path) {
        std::ifstream file(path);
        std::array<uint32_t, 3> values{4096, 128u << 10, 4u << 20};
        file >> values[0] >> values[1] >> values[2];
        return values;
    };
    // Takes the send maximum and four times the receive default. With the preset values that is 4
    // MiB + 4 * 128 KiB + 1 MiB = 5767168 bytes.
    return limits("/proc/sys/net/ipv4/tcp_wmem")[2] + 4 * limits("/proc/sys/net/ipv4/tcp_rmem")[1] +
           (1u << 20);
}

}  // namespace

TEST_F(LoopbackTest, DeliveryOfRawWrites) {
    // The named form introduces the class on a connection, and index 0 then refers back to it, so
    // the indexed message must follow a named one.
    const Bytes spellByName = Frame(NetBodyByName("CMPTestSpell", U32(3)));
    const Bytes spellByIndex = Frame(NetBodyByIndex(0, U32(3)));
    const Bytes both = Concat({spellByName, spellByIndex});
    std::vector<Bytes> bytewise;
    for (uint8_t byte : both) {
        bytewise.push_back({byte});
    }
    struct Case {
        const char* name;
        std::vector<Bytes> writes;
        Strings received;
        std::vector<int> closes;
    };
    // In the split header, 4 is the size of the length field and 25 that of the whole framed
    // message, so another class name or payload needs another number. The last two cases put a
    // valid message behind a bad length: the connection must close and that message must not
    // arrive.
    const Case cases[] = {
        {"one byte per write", bytewise, {"spell 3", "spell 3"}, {}},
        {"a header split 2+2",
         {Slice(spellByName, 0, 2), Slice(spellByName, 2, 4), Slice(spellByName, 4, 25)},
         {"spell 3"},
         {}},
        {"three messages in one write",
         {Concat(
             {spellByName, spellByIndex, Frame(NetBodyByName("CTestText", {3, 'a', 'b', 'c'}))})},
         {"spell 3", "spell 3", "text abc"},
         {}},
        {"a zero-length body", {Frame({}), spellByName}, {}, {WSAECONNABORTED}},
        {"a length of 0xFFFFFFFF", {U32(0xFFFFFFFF), spellByName}, {}, {WSAECONNABORTED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog::Reset();
        Host host;
        ASSERT_TRUE(host.listening_ok);
        RawPeer peer(host.port);
        ASSERT_TRUE(peer.connected);
        ASSERT_TRUE(PumpUntil([&] { return host.Connected(); }));
        for (const Bytes& write : c.writes) {
            peer.Write(write);
            // Lets the host read each piece before the next is sent; otherwise the kernel could
            // join them and the split would go untested.
            PumpPasses(1);
        }
        // Waits on both counts, since a bad length gives a close and no message, while a good one
        // gives messages and no close.
        ASSERT_TRUE(PumpUntil([&] {
            return MessageLog::Get().received.size() >= c.received.size() &&
                   host.connectionListener.closes.size() >= c.closes.size();
        }));
        // Extra passes give a surplus message or a second close time to show up.
        PumpPasses(3);
        EXPECT_EQ(MessageLog::Get().received, c.received);
        EXPECT_EQ(host.connectionListener.closes, c.closes);
    }
}

TEST_F(LoopbackTest, JoinAndTalkBothWays) {
    Host host;
    Joiner joiner(host.port);
    ASSERT_TRUE(joiner.created);
    ASSERT_TRUE(joiner.started);
    // The two ends finish connecting in separate events, so both are awaited.
    ASSERT_TRUE(PumpUntil([&] { return host.Connected() && !joiner.connects.empty(); }));
    EXPECT_EQ(joiner.connects, (std::vector<int>{0}));
    EXPECT_EQ(host.accepts, (std::vector<int>{0}));

    CTestEnemy enemy;
    joiner.socket->QueueSend(new CMPTestSpell(3));
    host.connection->QueueSend(new CTestText("hi"));
    // The same object travels twice, and both messages must name it as id 0.
    joiner.socket->QueueSend(new CTestRemoveEnemy(&enemy));
    joiner.socket->QueueSend(new CTestRemoveEnemy(&enemy));
    ASSERT_TRUE(PumpUntil([] { return MessageLog::Get().count == 4; }));
    Strings received = MessageLog::Get().received;
    // Messages in the two directions may arrive in either order, so the log is sorted before
    // comparing.
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (Strings{"enemy 0", "enemy 0", "spell 3", "text hi"}));
    // Three messages reached the host, two of them about the same enemy, and the count expected is
    // one.
    EXPECT_EQ(host.connection->GetReceivedObjectCount(), 1);
}

TEST_F(LoopbackTest, BackpressureKeepsTheOrder) {
    Host host;
    // Must be set before the first pump, because OnAccept reads it while the connection is being
    // accepted.
    host.armOnAccept = false;
    Joiner joiner(host.port);
    ASSERT_TRUE(PumpUntil([&] { return host.Connected() && !joiner.connects.empty(); }));

    const uint32_t length = BeyondTheSocketBuffers();
    // Raises the cap so that the long text waits in the queue instead of closing the connection.
    // Doubling in 64 bits keeps the product from wrapping.
    joiner.socket->SetMaxSendQueueBytes(2 * uint64_t{length});
    joiner.socket->QueueSend(new CTestText(CString(length, 'b')));
    joiner.socket->QueueSend(new CMPTestSpell(7));
    PumpPasses(5);
    // Nobody reads yet: the long body fills the connection and the small message waits its turn.
    EXPECT_EQ(MessageLog::Get().sent, 0);

    auto* receiver = new CNetObject;
    // The body holds more than the text itself, such as the class name, so the limit gets 64 bytes
    // on top.
    receiver->SetMaxBodySize(length + 64);
    host.connection->QueueReceive(receiver);
    // One queued receiver is enough for both messages.
    ASSERT_TRUE(PumpUntil([] { return MessageLog::Get().count == 2; }));
    EXPECT_EQ(MessageLog::Get().received,
              (Strings{"text of " + std::to_string(length), "spell 7"}));
    EXPECT_EQ(MessageLog::Get().sent, 2);
    EXPECT_TRUE(host.connectionListener.closes.empty());
}

TEST_F(LoopbackTest, ACloseMidBodyIsOneCloseAndFailsTheQueuedSends) {
    Host host;
    RawPeer peer(host.port);
    ASSERT_TRUE(PumpUntil([&] { return host.Connected(); }));
    // The peer reads nothing, so these stay queued.
    const uint32_t length = BeyondTheSocketBuffers();
    host.connection->SetMaxSendQueueBytes(2 * uint64_t{length});
    host.connection->QueueSend(new CTestText(CString(length, 'c')));
    host.connection->QueueSend(new CMPTestSpell(1));
    const Bytes message = Frame(NetBodyByName("CMPTestSpell", U32(3)));
    // Ten bytes are the 4-byte length and the first 6 of the 21 body bytes, so the stream ends
    // inside a message.
    peer.Write(Slice(message, 0, 10));
    PumpPasses(2);
    // Shuts down just the peer's sending side; its socket stays open and still reads nothing.
    peer.FinishWriting();
    ASSERT_TRUE(PumpUntil([&] { return !host.connectionListener.closes.empty(); }));
    PumpPasses(3);
    // A cut-off body is still reported as an ordinary end of stream, code 0, and once.
    EXPECT_EQ(host.connectionListener.closes, (std::vector<int>{0}));
    // One error for each of the two sends still queued.
    EXPECT_EQ(MessageLog::Get().errors, 2);
    EXPECT_TRUE(MessageLog::Get().received.empty());
    // Sending on the lost connection fails at once.
    host.connection->QueueSend(new CMPTestSpell(2));
    // No pass has run since the last send, so its error was reported from within QueueSend.
    EXPECT_EQ(MessageLog::Get().errors, 3);
}

TEST_F(LoopbackTest, TheEndOfTheStreamWaitsForTheMessagesBeforeIt) {
    struct Case {
        const char* name;
        bool armed;
    };
    const Case cases[] = {{"a receiver waits", true}, {"nobody receives yet", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog::Reset();
        Host host;
        host.armOnAccept = c.armed;
        RawPeer peer(host.port);
        ASSERT_TRUE(PumpUntil([&] { return host.Connected(); }));
        peer.Write(Concat(
            {Frame(NetBodyByName("CMPTestSpell", U32(1))), Frame(NetBodyByIndex(0, U32(2)))}));
        peer.FinishWriting();
        // Gives the end of the stream time to reach the host while, in the unarmed case, both
        // messages are still unread.
        PumpPasses(5);
        // Without a receiver the close has to be held back, or the unread messages would be lost.
        // Queuing one releases the messages and then the close.
        if (!c.armed) {
            EXPECT_TRUE(host.connectionListener.closes.empty());
            host.connection->QueueReceive(new CNetObject);
        }
        ASSERT_TRUE(PumpUntil([&] { return !host.connectionListener.closes.empty(); }));
        PumpPasses(2);
        EXPECT_EQ(MessageLog::Get().received, (Strings{"spell 1", "spell 2"}));
        EXPECT_EQ(host.connectionListener.closes, (std::vector<int>{0}));
    }
}

TEST_F(LoopbackTest, AResetWithOnlyTheReceiverQueuedReachesTheListener) {
    Host host;
    RawPeer peer(host.port);
    ASSERT_TRUE(PumpUntil([&] { return host.Connected(); }));
    // Leaves the connection idle, with nothing but its armed receiver, before the reset.
    PumpPasses(2);
    // A linger time of zero makes the close send a reset instead of a normal end, hence
    // WSAECONNRESET below rather than 0.
    peer.Reset();
    ASSERT_TRUE(PumpUntil([&] { return !host.connectionListener.closes.empty(); }));
    PumpPasses(3);
    EXPECT_EQ(host.connectionListener.closes, (std::vector<int>{WSAECONNRESET}));
}

// Once the listener is gone the connection is the only socket to watch, as in a running level.
// Messages, the receive budget, the end of the stream and a reset arrive whether the passes wait
// or not.
TEST_F(LoopbackTest, ALoneConnectionGetsEveryEventWithOrWithoutWaiting) {
    constexpr int kMessages = 600;
    // The first message introduces the class by name; the other 599 use its index.
    Bytes flood = Frame(NetBodyByName("CMPTestSpell", U32(0)));
    Strings spells{"spell 0"};
    for (uint32_t i = 1; i < kMessages; ++i) {
        const Bytes next = Frame(NetBodyByIndex(0, U32(i)));
        flood.insert(flood.end(), next.begin(), next.end());
        spells.push_back("spell " + std::to_string(i));
    }
    struct Case {
        const char* name;
        int wait;
        bool reset;
        int close;
    };
    const Case cases[] = {
        {"passes without waiting, the end of the stream", 0, false, 0},
        {"passes without waiting, a reset", 0, true, WSAECONNRESET},
        {"waiting passes, the end of the stream", 5, false, 0},
        {"waiting passes, a reset", 5, true, WSAECONNRESET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog::Reset();
        Host host;
        RawPeer peer(host.port);
        ASSERT_TRUE(PumpUntil([&] { return host.Connected(); }));
        // Dropped after the accept, so that the connection is the one socket left to watch.
        host.listening.reset();
        size_t mostInOnePass = 0;
        // Used in place of the shared PumpUntil because it pumps with the case's own wait and
        // measures the largest number of messages in a pass. The condition is tested once more
        // after the loop, so a result from the last pass before the deadline still counts.
        const auto pumpUntil = [&](const std::function<bool()>& done) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!done() && std::chrono::steady_clock::now() < deadline) {
                const size_t before = MessageLog::Get().count;
                CAsyncSocket::PumpEvents(c.wait);
                mostInOnePass = std::max(mostInOnePass, MessageLog::Get().count - before);
            }
            return done();
        };
        peer.Write(flood);
        // All messages must be in before the peer resets, since a reset discards whatever its
        // kernel has not yet sent.
        ASSERT_TRUE(pumpUntil([] { return MessageLog::Get().count >= kMessages; }));
        EXPECT_LE(mostInOnePass, size_t{CNetSocket::kMaxMessagesPerPump});
        EXPECT_EQ(MessageLog::Get().received, spells);
        if (c.reset) {
            peer.Reset();
        } else {
            peer.FinishWriting();
        }
        ASSERT_TRUE(pumpUntil([&] { return !host.connectionListener.closes.empty(); }));
        // Pumps with the case's wait, which PumpPasses would replace with its own.
        for (int pass = 0; pass < 3; ++pass) {
            CAsyncSocket::PumpEvents(c.wait);
        }
        EXPECT_EQ(host.connectionListener.closes, (std::vector<int>{c.close}));
    }
}

TEST_F(LoopbackTest, APassWithoutATimeLimitWaitsForALoneConnectionsData) {
    Host host;
    RawPeer peer(host.port);
    ASSERT_TRUE(PumpUntil([&] { return host.Connected(); }));
    host.listening.reset();
    // Handles what is already pending, so that the unlimited pass below has nothing but the new
    // data to wake it.
    CAsyncSocket::PumpEvents(0);
    // The delay lets the main thread enter its wait first. The message is small enough for an
    // empty socket buffer, which keeps Write from pumping events on this second thread.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        peer.Write(Frame(NetBodyByName("CMPTestSpell", U32(4))));
    });
    // This single pass must both wait and deliver: returning early would leave the log empty at
    // the check below.
    CAsyncSocket::PumpEvents(-1);
    writer.join();
    EXPECT_EQ(MessageLog::Get().received, (Strings{"spell 4"}));
}

TEST_F(LoopbackTest, HostAgainOnTheSamePortRightAfterAClose) {
    uint32_t port = 0;
    {
        Host first;
        // Host asked for port 0, so the system chose one, and this is the number read back.
        port = first.port;
        Joiner joiner(port);
        ASSERT_TRUE(PumpUntil([&] { return first.Connected() && !joiner.connects.empty(); }));
        first.connection->QueueSend(new CMPTestSpell(1));
        ASSERT_TRUE(PumpUntil([] { return MessageLog::Get().count == 1; }));
        // The host closes first, leaving its side of the connection waiting out its time.
        first.connection.reset();
        first.listening.reset();
        // The joiner must have seen the close before the block ends and destroys it.
        ASSERT_TRUE(PumpUntil([&] { return !joiner.closes.empty(); }));
    }
    Host again(port);
    // Listening here works only if the layer can bind a port that still has a closed connection
    // waiting on it.
    EXPECT_TRUE(again.listening_ok);
    Joiner joiner(port);
    ASSERT_TRUE(PumpUntil([&] { return again.Connected() && !joiner.connects.empty(); }));
    EXPECT_EQ(joiner.connects, (std::vector<int>{0}));
}

TEST_F(LoopbackTest, ConnectFailures) {
    uint32_t closedPort = 0;
    {
        Host gone;
        // The host is destroyed at the end of the block, which leaves a port that was valid a
        // moment ago with no listener.
        closedPort = gone.port;
    }
    Joiner refused(closedPort);
    // The attempt counts as started even though nobody listens; the refusal arrives later through
    // OnConnect.
    ASSERT_TRUE(refused.started);
    ASSERT_TRUE(PumpUntil([&] { return !refused.connects.empty(); }));
    EXPECT_EQ(refused.connects, (std::vector<int>{WSAECONNREFUSED}));

    CNetArchiveSocket empty(nullptr, 4096, 256);
    ASSERT_TRUE(empty.Create(0, SOCK_STREAM, CAsyncSocket::kFdAllEvents, nullptr));
    // An empty address must fail within the call. WSAEWOULDBLOCK would mean that an attempt is
    // still under way, and 0 that no error was set.
    EXPECT_FALSE(empty.Connect("", 8735));
    EXPECT_NE(WSAGetLastError(), WSAEWOULDBLOCK);
    EXPECT_NE(WSAGetLastError(), 0);
}

TEST_F(LoopbackTest, ConnectResolvesAHostName) {
    Host host;
    CNetArchiveSocket socket(nullptr, 4096, 256);
    ASSERT_TRUE(socket.Create(0, SOCK_STREAM, CAsyncSocket::kFdAllEvents, nullptr));
    const bool started = socket.Connect("localhost", host.port);
    EXPECT_TRUE(started || WSAGetLastError() == WSAEWOULDBLOCK);
    // The socket has no listener of its own, so success is seen from the host's side.
    EXPECT_TRUE(PumpUntil([&] { return host.Connected(); }));
}
