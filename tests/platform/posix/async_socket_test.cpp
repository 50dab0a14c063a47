/*
 * Drives CAsyncSocket over real TCP connections on the loopback interface and checks what its
 * callbacks report. RecordingSocket keeps what each callback was given, and the tests compare
 * those records after passes of CAsyncSocket::PumpEvents, often through PumpUntil. LoneConnection
 * sets a layer socket against a plain descriptor, so a test can write, close or reset from outside
 * the layer; InProcessPair has the layer at both ends. Both are built without reporting failure,
 * so a test must check Ready() before it uses one. Listeners bind port 0 and read back the port
 * the system chose, so no fixed port is needed.
 */
#include "platform/posix/async_socket.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/posix/socket_pump.h"

namespace {

constexpr char kLoopback[] = "127.0.0.1";

class RecordingSocket : public CAsyncSocket {
public:
    // Takes at most 256 bytes per call and appends them, so text that arrives in several pieces
    // adds up in received. A result of zero or below leaves the text as it was.
    void OnReceive(int) override {
        char bytes[256];
        const int got = Receive(bytes, sizeof(bytes));
        if (got > 0) {
            received.append(bytes, static_cast<size_t>(got));
        }
    }
    void OnConnect(int errorCode) override { connects.push_back(errorCode); }
    void OnClose(int errorCode) override { closes.push_back(errorCode); }
    // Each call replaces the socket accepted before, which would destroy it, so a test connects
    // one client to a listener. The owner of the listener moves the socket out to keep it longer.
    void OnAccept(int) override {
        accepted = std::make_unique<RecordingSocket>();
        Accept(*accepted);
    }

    std::string received;
    std::vector<int> connects;
    std::vector<int> closes;
    std::unique_ptr<RecordingSocket> accepted;
};

// Port and address are stored in network byte order. Port 0 asks bind to pick a free port.
sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A plain blocking socket connected to the given port.
int ConnectPlain(uint32_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = LoopbackAddress(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

enum class Side { joined, accepted };

// The layer's end of a connection, made by Connect or by Accept, and the plain peer at the other
// end; no other socket of the layer is open.
struct LoneConnection {
    explicit LoneConnection(Side side) {
        if (side == Side::joined) {
            Join();
        } else {
            AcceptOne();
        }
    }
    ~LoneConnection() { ClosePeer(); }
    // A copy would close the same peer descriptor a second time.
    LoneConnection(const LoneConnection&) = delete;
    LoneConnection& operator=(const LoneConnection&) = delete;

    // The layer connects to a plain listener. Its socket may finish at once or answer
    // WSAEWOULDBLOCK, and in both cases OnConnect is awaited before the plain accept, which blocks
    // if no connection is queued.
    void Join() {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = LoopbackAddress(0);
        socklen_t length = sizeof(address);
        connection = std::make_unique<RecordingSocket>();
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            listen(listener, 1) == 0 &&
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            connection->Create(0, SOCK_STREAM, CAsyncSocket::kFdAllEvents, kLoopback)) {
            const bool started = connection->Connect(kLoopback, ntohs(address.sin_port));
            if ((started || WSAGetLastError() == WSAEWOULDBLOCK) &&
                PumpUntil([&] { return !connection->connects.empty(); })) {
                peer = accept(listener, nullptr, nullptr);
            }
        }
        // Closing the listener leaves the connection already accepted from it open.
        close(listener);
    }
    // The listener is a local of the layer, so it is gone on return; the accepted socket has to be
    // moved out before that. If a step fails, connection is null or peer is -1, and Ready()
    // answers false.
    void AcceptOne() {
        RecordingSocket listening;
        CString address;
        uint32_t port = 0;
        if (listening.Create(0, SOCK_STREAM, CAsyncSocket::kFdAllEvents, kLoopback) &&
            listening.Listen(1) && listening.GetSockName(address, port)) {
            peer = ConnectPlain(port);
            PumpUntil([&] { return listening.accepted != nullptr; });
        }
        connection = std::move(listening.accepted);
    }
    bool Ready() const { return connection && connection->IsOpen() && peer >= 0; }
    // MSG_NOSIGNAL turns a write to a closed connection into an error result instead of a SIGPIPE
    // that would end the test program. A failed ASSERT leaves this method but not the test that
    // called it.
    void Write(const std::string& bytes) const {
        ASSERT_EQ(send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    void ClosePeer() {
        if (peer >= 0) {
            close(peer);
        }
        // Marks the descriptor as closed, so the destructor does nothing after a test has closed
        // the peer itself.
        peer = -1;
    }
    void ResetPeer() {
        // Lingering switched on with a time of zero makes close drop the connection with a reset
        // instead of an orderly end. It must be set before the close.
        const linger abort{1, 0};
        setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
        ClosePeer();
    }

    std::unique_ptr<RecordingSocket> connection;
    int peer = -1;
};

// Runs the action on another thread after a delay, while the test's thread waits.
class Later {
public:
    Later(std::function<void()> action, int delayMs)
        : m_thread([action, delayMs] {
              std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
              action();
          }) {}
    // Waits for the action to finish, so whatever it captured by reference has to outlive this
    // object. At the end of a block this also means the action has run before the next statement.
    ~Later() { m_thread.join(); }
    Later(const Later&) = delete;
    Later& operator=(const Later&) = delete;

private:
    std::thread m_thread;
};

const Side kSides[] = {Side::joined, Side::accepted};

const char* Name(Side side) {
    return side == Side::joined ? "joined by Connect" : "taken by Accept";
}

// What the peer does reaches the connection in one pass, whether the pass waits for it or not:
// data, the end of the stream, a reset.
TEST(AsyncSocketEvents, WhatThePeerDoesIsDeliveredInOnePass) {
    // closes lists the exact codes expected from OnClose: empty for no close, {0} for an orderly
    // end, {WSAECONNRESET} for a reset. Two sides, three actions and two waits give 12 runs, each
    // on a fresh connection.
    struct Case {
        const char* name;
        std::function<void(LoneConnection&)> peerAction;
        std::string received;
        std::vector<int> closes;
    };
    const Case cases[] = {
        {"data", [](LoneConnection& lone) { lone.Write("ping"); }, "ping", {}},
        {"the end of the stream", [](LoneConnection& lone) { lone.ClosePeer(); }, "", {0}},
        {"a reset", [](LoneConnection& lone) { lone.ResetPeer(); }, "", {WSAECONNRESET}},
    };
    for (const Side side : kSides) {
        for (const Case& c : cases) {
            for (const int wait : {2000, -1}) {
                SCOPED_TRACE(std::string(Name(side)) + ", " + c.name + ", wait " +
                             std::to_string(wait));
                LoneConnection lone(side);
                ASSERT_TRUE(lone.Ready());
                // A pass before the peer acts deals with events left from making the connection,
                // so the single pass below is judged on the peer's action alone.
                CAsyncSocket::PumpEvents(0);
                c.peerAction(lone);
                CAsyncSocket::PumpEvents(wait);
                EXPECT_EQ(lone.connection->received, c.received);
                EXPECT_EQ(lone.connection->closes, c.closes);
            }
        }
    }
}

// Nothing on a connection blocks: a receive with nothing there and a send with no room answer at
// once. A new socket beside it is watched too.
TEST(AsyncSocketEvents, NothingBlocksAndANewSocketIsHeard) {
    for (const Side side : kSides) {
        SCOPED_TRACE(Name(side));
        LoneConnection lone(side);
        ASSERT_TRUE(lone.Ready());
        {
            // Should the receive block, the data late lets it return, with the data.
            Later unblock([&] { lone.Write("late"); }, 1000);
            char bytes[64];
            EXPECT_EQ(lone.connection->Receive(bytes, sizeof(bytes)), -1);
            EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
        }
        EXPECT_TRUE(PumpUntil([&] { return lone.connection->received == "late"; }));

        RecordingSocket listening;
        CString address;
        uint32_t port = 0;
        ASSERT_TRUE(listening.Create(0, SOCK_STREAM, CAsyncSocket::kFdAllEvents, kLoopback) &&
                    listening.Listen(1) && listening.GetSockName(address, port));
        const int client = ConnectPlain(port);
        EXPECT_TRUE(PumpUntil([&] { return listening.accepted != nullptr; }));
        // The text adds to what came before: "late" and then "both" make "lateboth". It shows that
        // the older connection is still heard after a listener and its accepted socket have joined
        // it.
        lone.Write("both");
        EXPECT_TRUE(PumpUntil([&] { return lone.connection->received == "lateboth"; }));
        if (client >= 0) {
            close(client);
        }

        // The peer reads nothing: the sends fill both sides' buffers, then refuse.
        std::vector<char> chunk(64 * 1024, 'x');
        int sent = 0;
        // The limit of 268,435,456 bytes, or 4,096 chunks of 65,536, ends the loop even if no send
        // refuses. A partly taken chunk counts as whole, as sent serves only this limit.
        while (sent < (256 << 20) &&
               lone.connection->Send(chunk.data(), static_cast<int>(chunk.size())) > 0) {
            sent += static_cast<int>(chunk.size());
        }
        EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    }
}

// Both ends of a connection made by the layer in this process; the listener is closed once the
// connection is made, as the game's wait screen closes it once its peer has joined.
struct InProcessPair {
    // joined is made before the early return, and Ready() tests accepted first, so a failed setup
    // answers false without touching a null pointer.
    InProcessPair() {
        RecordingSocket listening;
        CString address;
        uint32_t port = 0;
        joined = std::make_unique<RecordingSocket>();
        if (!listening.Create(0, SOCK_STREAM, CAsyncSocket::kFdAllEvents, kLoopback) ||
            !listening.Listen(1) || !listening.GetSockName(address, port) ||
            !joined->Create(0, SOCK_STREAM, CAsyncSocket::kFdAllEvents, kLoopback)) {
            return;
        }
        const bool started = joined->Connect(kLoopback, port);
        if (started || WSAGetLastError() == WSAEWOULDBLOCK) {
            // Both ends must have reported: the accept and the connect are separate events and may
            // come in different passes.
            PumpUntil([&] { return listening.accepted && !joined->connects.empty(); });
        }
        accepted = std::move(listening.accepted);
    }
    bool Ready() const {
        return accepted && accepted->IsOpen() && joined->IsOpen() &&
               joined->connects == std::vector<int>{0};
    }

    std::unique_ptr<RecordingSocket> joined;
    std::unique_ptr<RecordingSocket> accepted;
};

void SendText(CAsyncSocket& socket, const std::string& text) {
    ASSERT_EQ(socket.Send(text.data(), static_cast<int>(text.size())),
              static_cast<int>(text.size()));
}

// Four ends of two connections in this process: end i talks to end i ^ 1. Whatever the pattern of
// senders, nothing is lost or reordered.
TEST(AsyncSocketConnections, EveryPatternOfSendersIsDeliveredInOrder) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> steps;  // the ends that send in each step
    };
    // Lays the cycle out the given number of times: {{0}, {1}} repeated 30 times gives 60 steps
    // with one sender each.
    const auto repeat = [](std::vector<std::vector<int>> cycle, int times) {
        std::vector<std::vector<int>> steps;
        for (int i = 0; i < times; ++i) {
            steps.insert(steps.end(), cycle.begin(), cycle.end());
        }
        return steps;
    };
    const Case cases[] = {
        {"the ends of one connection take turns", repeat({{0}, {1}}, 30)},
        {"all four ends take turns", repeat({{0}, {1}, {2}, {3}}, 15)},
        {"the ends take turns out of order", repeat({{0}, {3}, {1}, {2}}, 15)},
        {"one end streams", repeat({{0}}, 30)},
        {"turns, then one end streams, then turns",
         [&] {
             // 20 steps of turns, 10 in which end 1 alone sends, then 20 of turns: 50 in all.
             std::vector<std::vector<int>> steps = repeat({{0}, {1}}, 10);
             const auto stream = repeat({{1}}, 10);
             steps.insert(steps.end(), stream.begin(), stream.end());
             const auto turns = repeat({{0}, {1}}, 10);
             steps.insert(steps.end(), turns.begin(), turns.end());
             return steps;
         }()},
        {"all ends at once", repeat({{0, 1, 2, 3}}, 15)},
        {"two connections at once", repeat({{0, 2}, {1, 3}}, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InProcessPair first;
        InProcessPair second;
        ASSERT_TRUE(first.Ready() && second.Ready());
        RecordingSocket* ends[] = {first.joined.get(), first.accepted.get(), second.joined.get(),
                                   second.accepted.get()};
        std::string expected[4];
        int message = 0;
        for (const std::vector<int>& senders : c.steps) {
            for (const int sender : senders) {
                // The running number makes each text unique within a case, so a lost, doubled or
                // misdirected message shows in the comparison. The first one from end 0 is "0:1;".
                const std::string text =
                    std::to_string(sender) + ":" + std::to_string(++message) + ";";
                SendText(*ends[sender], text);
                // Expected text is kept by receiver. Flipping the lowest bit pairs 0 with 1 and 2
                // with 3.
                expected[sender ^ 1] += text;
            }
            // Compares all four ends in full, so text at an end that should have got nothing fails
            // as well. Each step must arrive before the next one is sent.
            const auto allArrived = [&] {
                for (int end = 0; end < 4; ++end) {
                    if (ends[end]->received != expected[end]) {
                        return false;
                    }
                }
                return true;
            };
            ASSERT_TRUE(PumpUntil(allArrived)) << "after message " << message;
        }
        for (const RecordingSocket* end : ends) {
            EXPECT_TRUE(end->closes.empty());
        }
    }
}

// The end of a stream reaches its connection beside another that is busy: its data first, then
// its close, once.
TEST(AsyncSocketConnections, AnEndOfStreamIsDeliveredAfterItsData) {
    struct Case {
        const char* name;
        bool reset;
    };
    const Case cases[] = {{"closed", false}, {"reset", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InProcessPair pair;
        LoneConnection lone(Side::accepted);
        ASSERT_TRUE(pair.Ready() && lone.Ready());
        for (int round = 0; round < 5; ++round) {
            SendText(*pair.joined, "ping");
            EXPECT_TRUE(
                PumpUntil([&] { return pair.accepted->received.size() == 4u * (round + 1); }));
            SendText(*pair.accepted, "pong");
            EXPECT_TRUE(
                PumpUntil([&] { return pair.joined->received.size() == 4u * (round + 1); }));
        }
        if (c.reset) {
            lone.ResetPeer();
        } else {
            // The data and the end are both sent before the next pass, so the layer may find them
            // together and still has to hand over "last" in full.
            lone.Write("last");
            lone.ClosePeer();
        }
        EXPECT_TRUE(PumpUntil([&] { return !lone.connection->closes.empty(); }));
        EXPECT_EQ(lone.connection->received, c.reset ? "" : "last");
        EXPECT_EQ(lone.connection->closes, std::vector<int>{c.reset ? WSAECONNRESET : 0});
        // One more pass gives a repeated close the chance to show itself; the count must stay at
        // one.
        CAsyncSocket::PumpEvents(0);
        EXPECT_EQ(lone.connection->closes.size(), 1u);
        EXPECT_TRUE(pair.joined->closes.empty() && pair.accepted->closes.empty());
    }
}

}  // namespace
