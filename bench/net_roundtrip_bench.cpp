// Round trips of a small message through the whole network layer (framing, class tag, decode,
// handler) between two sockets on the loopback address, next to a raw blocking TCP ping-pong of
// the same bytes: with the answering side in a process of its own (as a game's peer is), and with
// both ends in this process. Each way is measured as two runs one after the other and as the two
// taking turns in short blocks. Then a flood: a plain socket writes small messages as fast as the
// host takes them; the host handles them a budget per pump. Prints one line per way and method
// with both round-trip times, the ratio layer/raw and the system calls of a round trip, then the
// flood's rates and its longest pump.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "net/net_archive_socket.h"
#include "net/net_object.h"

namespace {

uint64_t g_systemCalls = 0;

}  // namespace

// The linker sends this program's calls of these functions here (see the benchmark's link
// options), so the layer and the raw baseline are counted alike.
extern "C" {
int __real_poll(pollfd* descriptors, nfds_t count, int timeout);
ssize_t __real_recv(int fd, void* buffer, size_t length, int flags);
ssize_t __real_recvfrom(int fd, void* buffer, size_t length, int flags, sockaddr* from,
                        socklen_t* fromLength);
ssize_t __real_recvmsg(int fd, msghdr* message, int flags);
ssize_t __real_send(int fd, const void* buffer, size_t length, int flags);
ssize_t __real_sendto(int fd, const void* buffer, size_t length, int flags, const sockaddr* to,
                      socklen_t toLength);
ssize_t __real_sendmsg(int fd, const msghdr* message, int flags);
ssize_t __real_readv(int fd, const iovec* parts, int count);
ssize_t __real_writev(int fd, const iovec* parts, int count);
int __real_getsockopt(int fd, int level, int name, void* value, socklen_t* length);
int __real_setsockopt(int fd, int level, int name, const void* value, socklen_t length);

int __wrap_poll(pollfd* descriptors, nfds_t count, int timeout) {
    ++g_systemCalls;
    return __real_poll(descriptors, count, timeout);
}
ssize_t __wrap_recv(int fd, void* buffer, size_t length, int flags) {
    ++g_systemCalls;
    return __real_recv(fd, buffer, length, flags);
}
ssize_t __wrap_recvfrom(int fd, void* buffer, size_t length, int flags, sockaddr* from,
                        socklen_t* fromLength) {
    ++g_systemCalls;
    return __real_recvfrom(fd, buffer, length, flags, from, fromLength);
}
ssize_t __wrap_recvmsg(int fd, msghdr* message, int flags) {
    ++g_systemCalls;
    return __real_recvmsg(fd, message, flags);
}
ssize_t __wrap_send(int fd, const void* buffer, size_t length, int flags) {
    ++g_systemCalls;
    return __real_send(fd, buffer, length, flags);
}
ssize_t __wrap_sendto(int fd, const void* buffer, size_t length, int flags, const sockaddr* to,
                      socklen_t toLength) {
    ++g_systemCalls;
    return __real_sendto(fd, buffer, length, flags, to, toLength);
}
ssize_t __wrap_sendmsg(int fd, const msghdr* message, int flags) {
    ++g_systemCalls;
    return __real_sendmsg(fd, message, flags);
}
ssize_t __wrap_readv(int fd, const iovec* parts, int count) {
    ++g_systemCalls;
    return __real_readv(fd, parts, count);
}
ssize_t __wrap_writev(int fd, const iovec* parts, int count) {
    ++g_systemCalls;
    return __real_writev(fd, parts, count);
}
int __wrap_getsockopt(int fd, int level, int name, void* value, socklen_t* length) {
    ++g_systemCalls;
    return __real_getsockopt(fd, level, name, value, length);
}
int __wrap_setsockopt(int fd, int level, int name, const void* value, socklen_t length) {
    ++g_systemCalls;
    return __real_setsockopt(fd, level, name, value, length);
}
}

namespace {

constexpr char kLoopback[] = "127.0.0.1";

void CountSystemCalls(benchmark::State& state, uint64_t before) {
    state.counters["system_calls_per_round_trip"] =
        state.iterations() == 0
            ? 0
            : static_cast<double>(g_systemCalls - before) / static_cast<double>(state.iterations());
}

uint64_t g_pongs = 0;

// A ping answers itself with a pong; a pong only counts.
class CBenchPing : public CNetObject {
public:
    static const CRuntimeClass classCBenchPing;
    const CRuntimeClass* GetRuntimeClass() const override { return &classCBenchPing; }
    explicit CBenchPing(int32_t value = 0, int32_t answer = 1) : m_value(value), m_answer(answer) {}

    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            archive << m_value << m_answer;
        } else {
            archive >> m_value >> m_answer;
        }
    }
    void OnReceiveComplete() override {
        CNetSocket* socket = GetSocket();
        if (m_answer) {
            socket->QueueSend(new CBenchPing(m_value, 0));
        } else {
            ++g_pongs;
        }
        socket->QueueReceive(new CNetObject);
        delete this;
    }

private:
    int32_t m_value;
    int32_t m_answer;
};
const CRuntimeClass CBenchPing::classCBenchPing{"CBenchPing", 0, &CreateObjectOf<CBenchPing>,
                                                &CNetObject::classCNetObject};

// A host and a joiner of the network layer, connected and armed with their first receivers; the
// host no longer listens.
class LayerPair : public CNetSocketListener {
public:
    LayerPair()
        : m_listening(new CNetSocket(this)), joiner(new CNetArchiveSocket(this, 4096, 256)) {
        uint32_t port = 0;
        CString address;
        if (!m_listening->Create(0, SOCK_STREAM, CAsyncSocket::kFdAllEvents, kLoopback) ||
            !m_listening->Listen(5) || !m_listening->GetSockName(address, port) ||
            !joiner->Create(0, SOCK_STREAM, CAsyncSocket::kFdAllEvents, nullptr)) {
            return;
        }
        joiner->Connect(kLoopback, port);
        for (int pass = 0; pass < 1000 && !(host && m_joined); ++pass) {
            CAsyncSocket::PumpEvents(5);
        }
        // As the game's wait screen does once its peer has joined.
        m_listening.reset();
    }
    void OnAccept(CNetSocket* socket, int) override {
        host.reset(new CNetArchiveSocket(this, 4096, 256));
        if (socket->Accept(*host)) {
            host->QueueReceive(new CNetObject);
        }
    }
    void OnConnect(CNetSocket* socket, int errorCode) override {
        m_joined = errorCode == 0;
        if (m_joined) {
            socket->QueueReceive(new CNetObject);
        }
    }
    bool Ready() const { return host && m_joined; }
    // Sends a ping and runs passes until its pong is back; false when the connection is lost.
    bool RoundTrip(int32_t value) {
        const uint64_t wanted = g_pongs + 1;
        joiner->QueueSend(new CBenchPing(value));
        while (g_pongs < wanted && !joiner->IsConnectionLost()) {
            CAsyncSocket::PumpEvents(1);
        }
        return g_pongs >= wanted;
    }

private:
    SocketPtr<CNetSocket> m_listening;
    bool m_joined = false;

public:
    SocketPtr<CNetArchiveSocket> joiner;
    SocketPtr<CNetArchiveSocket> host;
};

void BM_LayerRoundTrip(benchmark::State& state) {
    LayerPair pair;
    if (!pair.Ready()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    int32_t value = 0;
    const uint64_t systemCalls = g_systemCalls;
    for (auto _ : state) {
        if (!pair.RoundTrip(++value)) {
            state.SkipWithError("connection lost");
            break;
        }
    }
    CountSystemCalls(state, systemCalls);
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayerRoundTrip)->UseRealTime();

// The bytes one ping takes on the wire once its class goes by index.
std::vector<uint8_t> PingBytes() {
    return {0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0};
}

// Fills the buffer from a blocking socket.
bool ReceiveAll(int fd, std::vector<uint8_t>& buffer) {
    size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = recv(fd, buffer.data() + got, buffer.size() - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

bool SendAll(int fd, const std::vector<uint8_t>& bytes) {
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool Exchange(int from, int to, const std::vector<uint8_t>& bytes, std::vector<uint8_t>& buffer) {
    return SendAll(from, bytes) && ReceiveAll(to, buffer);
}

// Both ends of a blocking loopback connection in this process.
class BlockingPair {
public:
    BlockingPair()
        : m_listener(socket(AF_INET, SOCK_STREAM, 0)), m_client(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            listen(m_listener, 1) == 0 &&
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            connect(m_client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            m_server = accept(m_listener, nullptr, nullptr);
        }
        const int on = 1;
        setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        setsockopt(m_server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    }
    ~BlockingPair() {
        for (int fd : {m_server, m_client, m_listener}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    BlockingPair(const BlockingPair&) = delete;
    BlockingPair& operator=(const BlockingPair&) = delete;

    bool Ready() const { return m_server >= 0; }
    bool RoundTrip() {
        return Exchange(m_client, m_server, m_ping, m_buffer) &&
               Exchange(m_server, m_client, m_ping, m_buffer);
    }

private:
    int m_listener;
    int m_client;
    int m_server = -1;
    const std::vector<uint8_t> m_ping = PingBytes();
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(PingBytes().size());
};

void BM_RawTcpPingPong(benchmark::State& state) {
    BlockingPair pair;
    if (!pair.Ready()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    const uint64_t systemCalls = g_systemCalls;
    for (auto _ : state) {
        if (!pair.RoundTrip()) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    CountSystemCalls(state, systemCalls);
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawTcpPingPong)->UseRealTime();

// A plain connected pair of loopback sockets, the reading side non-blocking.
struct RawPair {
    RawPair() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        writer = socket(AF_INET, SOCK_STREAM, 0);
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            listen(listener, 1) == 0 &&
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            connect(writer, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            reader = accept(listener, nullptr, nullptr);
        }
        if (reader >= 0) {
            fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) | O_NONBLOCK);
        }
        fcntl(writer, F_SETFL, fcntl(writer, F_GETFL) | O_NONBLOCK);
    }
    ~RawPair() {
        for (int fd : {reader, writer, listener}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    // Writes what the socket takes now from offset on; returns the new offset.
    size_t WriteSome(const std::vector<uint8_t>& bytes, size_t offset) const {
        const ssize_t sent =
            send(writer, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL);
        return sent > 0 ? offset + static_cast<size_t>(sent) : offset;
    }

    int listener = -1;
    int writer = -1;
    int reader = -1;
};

constexpr uint32_t kFloodBurst = 10000;

// A burst of pings that ask for no answer, their class going by index.
std::vector<uint8_t> FloodBytes() {
    const std::vector<uint8_t> one = {0x10, 0, 0,    0, 0, 0, 0, 0, 0, 0,
                                      0,    0, 0x01, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> burst;
    burst.reserve(one.size() * kFloodBurst);
    for (uint32_t i = 0; i < kFloodBurst; ++i) {
        burst.insert(burst.end(), one.begin(), one.end());
    }
    return burst;
}

// The first ping of a connection names its class.
std::vector<uint8_t> NamedPingBytes() {
    const std::string name = "CBenchPing";
    const std::string prefix("\x17\0\0\0\x01\0\0\0\x0A", 9);
    const std::string fields("\x01\0\0\0\0\0\0\0", 8);
    const std::string all = prefix + name + fields;
    return std::vector<uint8_t>(all.begin(), all.end());
}

// The hosting side of the network layer, accepting a plain peer.
class FloodHost : public CNetSocketListener {
public:
    explicit FloodHost(uint32_t& port) : m_listening(new CNetSocket(this)) {
        CString address;
        if (m_listening->Create(0, SOCK_STREAM, CAsyncSocket::kFdAllEvents, kLoopback) &&
            m_listening->Listen(5)) {
            m_listening->GetSockName(address, port);
        }
    }
    void OnAccept(CNetSocket* socket, int) override {
        connection.reset(new CNetArchiveSocket(this, 4096, 256));
        if (socket->Accept(*connection)) {
            connection->QueueReceive(new CNetObject);
        }
    }

    // A game stops listening once its peer has come.
    void StopListening() { m_listening.reset(); }

    SocketPtr<CNetArchiveSocket> connection;

private:
    SocketPtr<CNetSocket> m_listening;
};

void BM_LayerFlood(benchmark::State& state) {
    uint32_t port = 0;
    FloodHost host(port);
    const int writer = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected =
        connect(writer, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    fcntl(writer, F_SETFL, fcntl(writer, F_GETFL) | O_NONBLOCK);
    const std::vector<uint8_t> named = NamedPingBytes();
    const uint64_t first = g_pongs + 1;
    send(writer, named.data(), named.size(), MSG_NOSIGNAL);
    for (int pass = 0; pass < 1000 && g_pongs < first; ++pass) {
        CAsyncSocket::PumpEvents(5);
    }
    if (!connected || g_pongs < first) {
        state.SkipWithError("no loopback connection");
        close(writer);
        return;
    }
    const std::vector<uint8_t> burst = FloodBytes();
    std::vector<double> pumps;
    for (auto _ : state) {
        const uint64_t wanted = g_pongs + kFloodBurst;
        size_t offset = 0;
        while (g_pongs < wanted && !host.connection->IsConnectionLost()) {
            if (offset < burst.size()) {
                const ssize_t sent =
                    send(writer, burst.data() + offset, burst.size() - offset, MSG_NOSIGNAL);
                offset += sent > 0 ? static_cast<size_t>(sent) : 0;
            }
            const auto start = std::chrono::steady_clock::now();
            CAsyncSocket::PumpEvents(0);
            const std::chrono::duration<double, std::milli> pump =
                std::chrono::steady_clock::now() - start;
            pumps.push_back(pump.count());
        }
        if (g_pongs < wanted) {
            state.SkipWithError("connection lost");
            break;
        }
    }
    state.counters["messages_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFloodBurst, benchmark::Counter::kIsRate);
    // The longest pump also counts the times the system let another process run; the median
    // shows what a pass itself takes.
    std::sort(pumps.begin(), pumps.end());
    state.counters["longest_pump_ms"] = pumps.empty() ? 0 : pumps.back();
    state.counters["median_pump_ms"] = pumps.empty() ? 0 : pumps[pumps.size() / 2];
    close(writer);
}
BENCHMARK(BM_LayerFlood)->UseRealTime();

// The same bytes through plain sockets, each message read as the layer reads it: its length,
// then its body. What the wire and the system calls alone allow.
void BM_RawFlood(benchmark::State& state) {
    RawPair pair;
    if (pair.reader < 0) {
        state.SkipWithError("no loopback connection");
        return;
    }
    const std::vector<uint8_t> burst = FloodBytes();
    uint8_t frame[256] = {};
    for (auto _ : state) {
        size_t offset = 0;
        uint32_t handled = 0;
        size_t have = 0;
        size_t want = 4;
        bool header = true;
        while (handled < kFloodBurst) {
            offset = offset < burst.size() ? pair.WriteSome(burst, offset) : offset;
            const ssize_t got = recv(pair.reader, frame + have, want - have, 0);
            have += got > 0 ? static_cast<size_t>(got) : 0;
            if (have < want) {
                continue;
            }
            if (header) {
                want = std::min<size_t>(frame[0], sizeof(frame));
            } else {
                ++handled;
                want = 4;
            }
            header = !header;
            have = 0;
        }
    }
    state.counters["messages_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFloodBurst, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawFlood)->UseRealTime();

// The same round trips with the answering side in a process of its own, as a peer is: each side
// now waits for the other in the system, for the layer in its poll, for raw TCP in a blocking
// receive.
class PeerProcess {
public:
    // Runs serve(port pipe) in a child process; the child writes its port to the pipe.
    template <class Serve>
    explicit PeerProcess(Serve serve) {
        int ports[2];
        if (pipe(ports) != 0) {
            return;
        }
        m_child = fork();
        if (m_child == 0) {
            close(ports[0]);
            serve(ports[1]);
            _exit(0);
        }
        close(ports[1]);
        if (m_child < 0 || read(ports[0], &port, sizeof(port)) != sizeof(port)) {
            port = 0;
        }
        close(ports[0]);
    }
    ~PeerProcess() {
        if (m_child > 0) {
            waitpid(m_child, nullptr, 0);
        }
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    uint32_t port = 0;

private:
    pid_t m_child = -1;
};

// Serves pings through the layer until its peer leaves or ten seconds pass without one.
void ServeLayerPings(int portPipe) {
    uint32_t port = 0;
    FloodHost host(port);
    if (write(portPipe, &port, sizeof(port)) != sizeof(port)) {
        return;
    }
    close(portPipe);
    for (int pass = 0; pass < 100 && !host.connection; ++pass) {
        CAsyncSocket::PumpEvents(100);
    }
    host.StopListening();
    while (host.connection && !host.connection->IsConnectionLost()) {
        CAsyncSocket::PumpEvents(100);
    }
}

// A joiner of the layer, armed with its first receiver once connected.
class LayerJoiner : public CNetSocketListener {
public:
    explicit LayerJoiner(uint32_t port) : socket(new CNetArchiveSocket(this, 4096, 256)) {
        if (port == 0 || !socket->Create(0, SOCK_STREAM, CAsyncSocket::kFdAllEvents, nullptr)) {
            return;
        }
        socket->Connect(kLoopback, port);
        for (int pass = 0; pass < 1000 && !joined; ++pass) {
            CAsyncSocket::PumpEvents(5);
        }
    }
    void OnConnect(CNetSocket* connected, int errorCode) override {
        joined = errorCode == 0;
        if (joined) {
            connected->QueueReceive(new CNetObject);
        }
    }

    SocketPtr<CNetArchiveSocket> socket;
    bool joined = false;
};

// Sends a ping and runs passes that wait for its pong; false when the connection is lost.
bool LayerRoundTripWithAPeer(CNetArchiveSocket& socket, int32_t value) {
    const uint64_t wanted = g_pongs + 1;
    socket.QueueSend(new CBenchPing(value));
    while (g_pongs < wanted && !socket.IsConnectionLost()) {
        CAsyncSocket::PumpEvents(100);
    }
    return g_pongs >= wanted;
}

void BM_LayerRoundTripToAPeerProcess(benchmark::State& state) {
    PeerProcess peer(ServeLayerPings);
    LayerJoiner joiner(peer.port);
    if (!joiner.joined) {
        state.SkipWithError("no loopback connection");
        return;
    }
    int32_t value = 0;
    const uint64_t systemCalls = g_systemCalls;
    for (auto _ : state) {
        if (!LayerRoundTripWithAPeer(*joiner.socket, ++value)) {
            state.SkipWithError("connection lost");
            break;
        }
    }
    CountSystemCalls(state, systemCalls);
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayerRoundTripToAPeerProcess)->UseRealTime();

// Answers each ping with the same bytes until its peer leaves.
void ServeRawPings(int portPipe) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    const uint32_t port = ntohs(address.sin_port);
    if (write(portPipe, &port, sizeof(port)) != sizeof(port)) {
        return;
    }
    close(portPipe);
    const int peer = accept(listener, nullptr, nullptr);
    const int on = 1;
    setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    std::vector<uint8_t> buffer(PingBytes().size());
    while (peer >= 0 && ReceiveAll(peer, buffer) && SendAll(peer, buffer)) {
    }
}

// A plain blocking connection to the port on the loopback address; -1 when none is made.
int ConnectRaw(uint32_t port) {
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (port == 0 || connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(client);
        return -1;
    }
    const int on = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    return client;
}

void BM_RawTcpPingPongToAPeerProcess(benchmark::State& state) {
    PeerProcess peer(ServeRawPings);
    const int client = ConnectRaw(peer.port);
    if (client < 0) {
        state.SkipWithError("no loopback connection");
        return;
    }
    const std::vector<uint8_t> ping = PingBytes();
    std::vector<uint8_t> buffer(ping.size());
    const uint64_t systemCalls = g_systemCalls;
    for (auto _ : state) {
        if (!Exchange(client, client, ping, buffer)) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    CountSystemCalls(state, systemCalls);
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    close(client);
}
BENCHMARK(BM_RawTcpPingPongToAPeerProcess)->UseRealTime();

constexpr int kInterleavedBlocks = 61;
constexpr int kRoundTripsPerBlock = 200;

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The layer's and raw TCP's round trips take turns in short blocks, the first turn alternating.
// Runs that follow one another see the machine's load change between them, and that shows in
// their ratio; here a change touches both sides of each block's ratio alike, and the median of
// the blocks' ratios is steady on a busy machine too. Each round trip gets its number.
template <class LayerRoundTrip, class RawRoundTrip>
void TakeTurns(benchmark::State& state, LayerRoundTrip layerRoundTrip, RawRoundTrip rawRoundTrip) {
    int32_t value = 0;
    const auto timeBlock = [&](auto& roundTrip) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRoundTripsPerBlock; ++i) {
            if (!roundTrip(++value)) {
                return -1.0;
            }
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
               kRoundTripsPerBlock;
    };
    std::vector<double> layerTimes;
    std::vector<double> rawTimes;
    std::vector<double> ratios;
    for (auto _ : state) {
        const bool layerFirst = ratios.size() % 2 == 0;
        const double first = layerFirst ? timeBlock(layerRoundTrip) : timeBlock(rawRoundTrip);
        const double second = layerFirst ? timeBlock(rawRoundTrip) : timeBlock(layerRoundTrip);
        const double layer = layerFirst ? first : second;
        const double raw = layerFirst ? second : first;
        if (layer <= 0 || raw <= 0) {
            state.SkipWithError("connection lost");
            return;
        }
        layerTimes.push_back(layer);
        rawTimes.push_back(raw);
        ratios.push_back(layer / raw);
    }
    state.counters["layer_round_trip_us"] = Median(layerTimes) * 1e6;
    state.counters["raw_round_trip_us"] = Median(rawTimes) * 1e6;
    state.counters["median_block_ratio"] = Median(ratios);
}

// Both peers run at once, each in a process of its own.
void BM_PeerProcessRoundTripsInTurns(benchmark::State& state) {
    PeerProcess layerPeer(ServeLayerPings);
    LayerJoiner joiner(layerPeer.port);
    PeerProcess rawPeer(ServeRawPings);
    const int client = ConnectRaw(rawPeer.port);
    if (!joiner.joined || client < 0) {
        state.SkipWithError("no loopback connection");
    } else {
        const std::vector<uint8_t> ping = PingBytes();
        std::vector<uint8_t> buffer(ping.size());
        TakeTurns(
            state, [&](int32_t value) { return LayerRoundTripWithAPeer(*joiner.socket, value); },
            [&](int32_t) { return Exchange(client, client, ping, buffer); });
    }
    if (client >= 0) {
        close(client);
    }
}
BENCHMARK(BM_PeerProcessRoundTripsInTurns)->Iterations(kInterleavedBlocks)->UseRealTime();

void BM_InProcessRoundTripsInTurns(benchmark::State& state) {
    LayerPair layer;
    BlockingPair raw;
    if (!layer.Ready() || !raw.Ready()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    TakeTurns(
        state, [&](int32_t value) { return layer.RoundTrip(value); },
        [&](int32_t) { return raw.RoundTrip(); });
}
BENCHMARK(BM_InProcessRoundTripsInTurns)->Iterations(kInterleavedBlocks)->UseRealTime();

// Shows the runs as usual and remembers each one's round-trip rate.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) {
                continue;
            }
            for (const char* counter :
                 {"round_trips_per_s", "system_calls_per_round_trip", "messages_per_s",
                  "longest_pump_ms", "median_pump_ms", "layer_round_trip_us", "raw_round_trip_us",
                  "median_block_ratio"}) {
                const auto found = run.counters.find(counter);
                if (found != run.counters.end()) {
                    values[run.run_name.function_name + "/" + counter] = found->second.value;
                }
            }
        }
    }
    std::map<std::string, double> values;
};

// One line per way of running the round trip: both round-trip times, the ratio of the layer's to
// raw TCP's, and the system calls each makes per round trip.
void PrintRoundTrips(std::map<std::string, double>& values, const char* title,
                     const std::string& layerRun, const std::string& rawRun,
                     const char* callsCounted) {
    const double layer = values[layerRun + "/round_trips_per_s"];
    const double raw = values[rawRun + "/round_trips_per_s"];
    if (layer <= 0 || raw <= 0) {
        std::printf("round trip, %s: not measured\n", title);
        return;
    }
    std::printf(
        "round trip, %s: layer %.1f us, raw blocking TCP %.1f us, ratio layer/raw %.2fx; "
        "system calls per round trip (%s): layer %.1f, raw %.1f\n",
        title, 1e6 / layer, 1e6 / raw, raw / layer, callsCounted,
        values[layerRun + "/system_calls_per_round_trip"],
        values[rawRun + "/system_calls_per_round_trip"]);
}

void PrintTurns(std::map<std::string, double>& values, const char* title, const std::string& run) {
    if (values[run + "/median_block_ratio"] <= 0) {
        return;
    }
    std::printf(
        "round trip, %s, layer and raw taking turns in blocks of %d: layer %.1f us, raw "
        "blocking TCP %.1f us (medians), median of the blocks' ratios layer/raw %.2fx\n",
        title, kRoundTripsPerBlock, values[run + "/layer_round_trip_us"],
        values[run + "/raw_round_trip_us"], values[run + "/median_block_ratio"]);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& values = reporter.values;
    PrintRoundTrips(values, "the peer in its own process", "BM_LayerRoundTripToAPeerProcess",
                    "BM_RawTcpPingPongToAPeerProcess", "this side");
    PrintTurns(values, "the peer in its own process", "BM_PeerProcessRoundTripsInTurns");
    PrintRoundTrips(values, "both ends in this process", "BM_LayerRoundTrip", "BM_RawTcpPingPong",
                    "both ends");
    PrintTurns(values, "both ends in this process", "BM_InProcessRoundTripsInTurns");
    const double flood = values["BM_LayerFlood/messages_per_s"];
    const double rawFlood = values["BM_RawFlood/messages_per_s"];
    std::printf("flood: %.0f messages/s handled; raw TCP: %.0f messages/s", flood, rawFlood);
    if (rawFlood > 0) {
        std::printf("; layer/raw ratio: %.3f", flood / rawFlood);
    }
    std::printf("; longest pump %.2f ms, median %.2f ms (budget %u ms or %d messages)\n",
                values["BM_LayerFlood/longest_pump_ms"], values["BM_LayerFlood/median_pump_ms"],
                CNetSocket::kReceiveBudgetMs, CNetSocket::kMaxMessagesPerPump);
    benchmark::Shutdown();
    return 0;
}
