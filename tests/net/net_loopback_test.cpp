#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "data/generators/net_stream.h"
#include "tests/net/net_test_support.h"

using namespace nettest;
using datagen::NetBodyByIndex;
using datagen::NetBodyByName;

namespace {

using Strings = std::vector<std::string>;
constexpr char kLoopback[] = "127.0.0.1";

// Runs passes of the event pump until the condition holds; false after ten seconds.
bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        CAsyncSocket::PumpEvents(5);
    }
    return true;
}

void PumpPasses(int passes) {
    for (int i = 0; i < passes; ++i) {
        CAsyncSocket::PumpEvents(2);
    }
}

// The hosting side: listens on the loopback address and accepts one connection into an archive
// socket, arming it with a first receiver unless told to wait.
class Host : public CNetSocketListener {
public:
    explicit Host(uint32_t port = 0) : listening(new CNetSocket(this)) {
        listening_ok =
            listening->Create(port, SOCK_STREAM, CAsyncSocket::kFdAllEvents, kLoopback) &&
            listening->Listen(5);
        CString address;
        listening->GetSockName(address, this->port);
    }

    void OnAccept(CNetSocket* socket, int errorCode) override {
        accepts.push_back(errorCode);
        connection.reset(new CNetArchiveSocket(&connectionListener, 4096, 256));
        if (!socket->Accept(*connection)) {
            connection.reset();
            return;
        }
        if (armOnAccept) {
            connection->QueueReceive(new CNetObject);
        }
    }
    bool Connected() const { return connection != nullptr; }

    SocketPtr<CNetSocket> listening;
    SocketPtr<CNetArchiveSocket> connection;
    RecordingListener connectionListener;
    std::vector<int> accepts;
    bool listening_ok = false;
    bool armOnAccept = true;
    uint32_t port = 0;
};

// The joining side made of the same layer.
class Joiner : public RecordingListener {
public:
    explicit Joiner(uint32_t port) : socket(new CNetArchiveSocket(this, 4096, 256)) {
        created = socket->Create(0, SOCK_STREAM, CAsyncSocket::kFdAllEvents, nullptr);
        started = socket->Connect(kLoopback, port) || WSAGetLastError() == WSAEWOULDBLOCK;
    }
    void OnConnect(CNetSocket* connected, int errorCode) override {
        RecordingListener::OnConnect(connected, errorCode);
        if (errorCode == 0 && arm) {
            connected->QueueReceive(new CNetObject);
        }
    }

    SocketPtr<CNetArchiveSocket> socket;
    bool created = false;
    bool started = false;
    bool arm = true;
};

// A peer that writes exactly the bytes it is given, in the writes it is given.
class RawPeer {
public:
    explicit RawPeer(uint32_t port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        const int on = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    }
    ~RawPeer() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    // Writes the bytes, letting the other side run whenever the socket is full.
    void Write(const Bytes& bytes) {
        size_t offset = 0;
        while (offset < bytes.size()) {
            const ssize_t sent =
                ::send(m_fd, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL);
            if (sent > 0) {
                offset += static_cast<size_t>(sent);
            } else {
                CAsyncSocket::PumpEvents(2);
            }
        }
    }
    void FinishWriting() { ::shutdown(m_fd, SHUT_WR); }
    void Reset() {
        const linger abort{1, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
        ::close(m_fd);
        m_fd = -1;
    }

    bool connected = false;

private:
    int m_fd = -1;
};

class LoopbackTest : public testing::Test {
protected:
    void SetUp() override {
        MessageLog::Reset();
        CNetSharedObject::ResetIdCounter();
    }
    void TearDown() override { PumpPasses(1); }
};

Bytes Slice(const Bytes& bytes, size_t begin, size_t end) {
    return Bytes(bytes.begin() + begin, bytes.begin() + end);
}

}  // namespace

TEST_F(LoopbackTest, DeliveryOfRawWrites) {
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
            PumpPasses(1);
        }
        ASSERT_TRUE(PumpUntil([&] {
            return MessageLog::Get().received.size() >= c.received.size() &&
                   host.connectionListener.closes.size() >= c.closes.size();
        }));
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
    ASSERT_TRUE(PumpUntil([&] { return host.Connected() && !joiner.connects.empty(); }));
    EXPECT_EQ(joiner.connects, (std::vector<int>{0}));
    EXPECT_EQ(host.accepts, (std::vector<int>{0}));

    CTestEnemy enemy;
    joiner.socket->QueueSend(new CMPTestSpell(3));
    host.connection->QueueSend(new CTestText("hi"));
    joiner.socket->QueueSend(new CTestRemoveEnemy(&enemy));
    joiner.socket->QueueSend(new CTestRemoveEnemy(&enemy));
    ASSERT_TRUE(PumpUntil([] { return MessageLog::Get().count == 4; }));
    Strings received = MessageLog::Get().received;
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (Strings{"enemy 0", "enemy 0", "spell 3", "text hi"}));
    EXPECT_EQ(host.connection->GetReceivedObjectCount(), 1);
}

TEST_F(LoopbackTest, BackpressureKeepsTheOrder) {
    Host host;
    host.armOnAccept = false;
    Joiner joiner(host.port);
    ASSERT_TRUE(PumpUntil([&] { return host.Connected() && !joiner.connects.empty(); }));

    joiner.socket->QueueSend(new CTestText(CString(4 * 1024 * 1024, 'b')));
    joiner.socket->QueueSend(new CMPTestSpell(7));
    PumpPasses(5);
    // Nobody reads yet: the long body fills the connection and the small message waits its turn.
    EXPECT_EQ(MessageLog::Get().sent, 0);

    auto* receiver = new CNetObject;
    receiver->SetMaxBodySize(8 * 1024 * 1024);
    host.connection->QueueReceive(receiver);
    ASSERT_TRUE(PumpUntil([] { return MessageLog::Get().count == 2; }));
    EXPECT_EQ(MessageLog::Get().received, (Strings{"text of 4194304", "spell 7"}));
    EXPECT_EQ(MessageLog::Get().sent, 2);
    EXPECT_TRUE(host.connectionListener.closes.empty());
}

TEST_F(LoopbackTest, ACloseMidBodyIsOneCloseAndFailsTheQueuedSends) {
    Host host;
    RawPeer peer(host.port);
    ASSERT_TRUE(PumpUntil([&] { return host.Connected(); }));
    // The peer reads nothing, so these stay queued.
    host.connection->QueueSend(new CTestText(CString(4 * 1024 * 1024, 'c')));
    host.connection->QueueSend(new CMPTestSpell(1));
    const Bytes message = Frame(NetBodyByName("CMPTestSpell", U32(3)));
    peer.Write(Slice(message, 0, 10));
    PumpPasses(2);
    peer.FinishWriting();
    ASSERT_TRUE(PumpUntil([&] { return !host.connectionListener.closes.empty(); }));
    PumpPasses(3);
    EXPECT_EQ(host.connectionListener.closes, (std::vector<int>{0}));
    EXPECT_EQ(MessageLog::Get().errors, 2);
    EXPECT_TRUE(MessageLog::Get().received.empty());
    // Sending on the lost connection fails at once.
    host.connection->QueueSend(new CMPTestSpell(2));
    EXPECT_EQ(MessageLog::Get().errors, 3);
}

TEST_F(LoopbackTest, AResetWithOnlyTheReceiverQueuedReachesTheListener) {
    Host host;
    RawPeer peer(host.port);
    ASSERT_TRUE(PumpUntil([&] { return host.Connected(); }));
    PumpPasses(2);
    peer.Reset();
    ASSERT_TRUE(PumpUntil([&] { return !host.connectionListener.closes.empty(); }));
    PumpPasses(3);
    EXPECT_EQ(host.connectionListener.closes, (std::vector<int>{WSAECONNRESET}));
}

TEST_F(LoopbackTest, HostAgainOnTheSamePortRightAfterAClose) {
    uint32_t port = 0;
    {
        Host first;
        port = first.port;
        Joiner joiner(port);
        ASSERT_TRUE(PumpUntil([&] { return first.Connected() && !joiner.connects.empty(); }));
        first.connection->QueueSend(new CMPTestSpell(1));
        ASSERT_TRUE(PumpUntil([] { return MessageLog::Get().count == 1; }));
        // The host closes first, leaving its side of the connection waiting out its time.
        first.connection.reset();
        first.listening.reset();
        ASSERT_TRUE(PumpUntil([&] { return !joiner.closes.empty(); }));
    }
    Host again(port);
    EXPECT_TRUE(again.listening_ok);
    Joiner joiner(port);
    ASSERT_TRUE(PumpUntil([&] { return again.Connected() && !joiner.connects.empty(); }));
    EXPECT_EQ(joiner.connects, (std::vector<int>{0}));
}

TEST_F(LoopbackTest, ConnectFailures) {
    uint32_t closedPort = 0;
    {
        Host gone;
        closedPort = gone.port;
    }
    Joiner refused(closedPort);
    ASSERT_TRUE(refused.started);
    ASSERT_TRUE(PumpUntil([&] { return !refused.connects.empty(); }));
    EXPECT_EQ(refused.connects, (std::vector<int>{WSAECONNREFUSED}));

    CNetArchiveSocket empty(nullptr, 4096, 256);
    ASSERT_TRUE(empty.Create(0, SOCK_STREAM, CAsyncSocket::kFdAllEvents, nullptr));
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
    EXPECT_TRUE(PumpUntil([&] { return host.Connected(); }));
}
