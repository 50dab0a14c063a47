// Round trips of a small message through the whole network layer (framing, class tag, decode,
// handler) to a peer in a process of its own, as a game's peer is, next to a raw blocking TCP
// ping-pong of the same bytes to a peer process. Each way is measured as two runs one after the
// other and as the two taking turns in short blocks. Prints both round-trip times and the ratio
// layer/raw of each method.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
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

constexpr char kLoopback[] = "127.0.0.1";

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

// Runs serve(port pipe) in a child process, which writes its port to the pipe and returns once
// its peer has left. Made before any socket of this process, so the child holds none of them.
class PeerProcess {
public:
    explicit PeerProcess(void (*serve)(int portPipe)) {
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

// The hosting side of the layer: accepts one peer and stops listening, as a game's wait screen
// does.
class LayerHost : public CNetSocketListener {
public:
    explicit LayerHost(uint32_t& port) : m_listening(new CNetSocket(this)) {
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
        m_listening.reset();
    }

    SocketPtr<CNetArchiveSocket> connection;

private:
    SocketPtr<CNetSocket> m_listening;
};

// Serves pings through the layer until its peer leaves, or for ten seconds when none comes.
void ServeLayerPings(int portPipe) {
    uint32_t port = 0;
    LayerHost host(port);
    if (write(portPipe, &port, sizeof(port)) != sizeof(port)) {
        return;
    }
    close(portPipe);
    for (int pass = 0; pass < 100 && !host.connection; ++pass) {
        CAsyncSocket::PumpEvents(100);
    }
    while (host.connection && !host.connection->IsConnectionLost()) {
        CAsyncSocket::PumpEvents(100);
    }
}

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

// A joiner of the layer, armed with its first receiver once connected. A round trip sends a ping
// and runs passes that wait for its pong.
class LayerJoiner : public CNetSocketListener {
public:
    explicit LayerJoiner(uint32_t port) : m_socket(new CNetArchiveSocket(this, 4096, 256)) {
        if (port == 0 || !m_socket->Create(0, SOCK_STREAM, CAsyncSocket::kFdAllEvents, nullptr)) {
            return;
        }
        m_socket->Connect(kLoopback, port);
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
    // False when the connection is lost.
    bool RoundTrip(int32_t value) {
        const uint64_t wanted = g_pongs + 1;
        m_socket->QueueSend(new CBenchPing(value));
        while (g_pongs < wanted && !m_socket->IsConnectionLost()) {
            CAsyncSocket::PumpEvents(100);
        }
        return g_pongs >= wanted;
    }

    bool joined = false;

private:
    SocketPtr<CNetArchiveSocket> m_socket;
};

// A plain blocking connection to the raw peer.
class RawJoiner {
public:
    explicit RawJoiner(uint32_t port) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        joined =
            port != 0 && connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        const int on = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    }
    ~RawJoiner() { close(m_fd); }
    RawJoiner(const RawJoiner&) = delete;
    RawJoiner& operator=(const RawJoiner&) = delete;

    bool RoundTrip() { return SendAll(m_fd, m_ping) && ReceiveAll(m_fd, m_buffer); }

    bool joined = false;

private:
    int m_fd;
    const std::vector<uint8_t> m_ping = PingBytes();
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(PingBytes().size());
};

void CountRoundTrips(benchmark::State& state) {
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LayerRoundTrip(benchmark::State& state) {
    PeerProcess peer(ServeLayerPings);
    LayerJoiner joiner(peer.port);
    if (!joiner.joined) {
        state.SkipWithError("no loopback connection");
        return;
    }
    int32_t value = 0;
    for (auto _ : state) {
        if (!joiner.RoundTrip(++value)) {
            state.SkipWithError("connection lost");
            break;
        }
    }
    CountRoundTrips(state);
}
BENCHMARK(BM_LayerRoundTrip)->UseRealTime();

void BM_RawTcpRoundTrip(benchmark::State& state) {
    PeerProcess peer(ServeRawPings);
    RawJoiner joiner(peer.port);
    if (!joiner.joined) {
        state.SkipWithError("no loopback connection");
        return;
    }
    for (auto _ : state) {
        if (!joiner.RoundTrip()) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    CountRoundTrips(state);
}
BENCHMARK(BM_RawTcpRoundTrip)->UseRealTime();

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
// the blocks' ratios is steady on a busy machine too.
void BM_RoundTripsInTurns(benchmark::State& state) {
    PeerProcess layerPeer(ServeLayerPings);
    PeerProcess rawPeer(ServeRawPings);
    LayerJoiner layer(layerPeer.port);
    RawJoiner raw(rawPeer.port);
    if (!layer.joined || !raw.joined) {
        state.SkipWithError("no loopback connection");
        return;
    }
    int32_t value = 0;
    // Seconds per round trip, negative when the connection failed.
    const auto timeBlock = [&](bool ofLayer) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRoundTripsPerBlock; ++i) {
            if (!(ofLayer ? layer.RoundTrip(++value) : raw.RoundTrip())) {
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
        const double first = timeBlock(layerFirst);
        const double second = timeBlock(!layerFirst);
        const double layerTime = layerFirst ? first : second;
        const double rawTime = layerFirst ? second : first;
        if (layerTime <= 0 || rawTime <= 0) {
            state.SkipWithError("connection lost");
            return;
        }
        layerTimes.push_back(layerTime);
        rawTimes.push_back(rawTime);
        ratios.push_back(layerTime / rawTime);
    }
    state.counters["layer_round_trip_us"] = Median(layerTimes) * 1e6;
    state.counters["raw_round_trip_us"] = Median(rawTimes) * 1e6;
    state.counters["median_block_ratio"] = Median(ratios);
}
BENCHMARK(BM_RoundTripsInTurns)->Iterations(kInterleavedBlocks)->UseRealTime();

// Shows the runs as usual and remembers their counters.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) {
                continue;
            }
            for (const auto& [name, counter] : run.counters) {
                values[run.run_name.function_name + "/" + name] = counter.value;
            }
        }
    }
    std::map<std::string, double> values;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& values = reporter.values;
    const double layer = values["BM_LayerRoundTrip/round_trips_per_s"];
    const double raw = values["BM_RawTcpRoundTrip/round_trips_per_s"];
    if (layer > 0 && raw > 0) {
        std::printf(
            "round trip, the peer in its own process: layer %.1f us, raw blocking TCP %.1f us, "
            "ratio layer/raw %.2fx\n",
            1e6 / layer, 1e6 / raw, raw / layer);
    } else {
        std::printf("round trip, the peer in its own process: not measured\n");
    }
    if (values["BM_RoundTripsInTurns/median_block_ratio"] > 0) {
        std::printf(
            "round trip, the peer in its own process, layer and raw taking turns in blocks of %d: "
            "layer %.1f us, raw blocking TCP %.1f us (medians), median of the blocks' ratios "
            "layer/raw %.2fx\n",
            kRoundTripsPerBlock, values["BM_RoundTripsInTurns/layer_round_trip_us"],
            values["BM_RoundTripsInTurns/raw_round_trip_us"],
            values["BM_RoundTripsInTurns/median_block_ratio"]);
    }
    benchmark::Shutdown();
    return 0;
}
