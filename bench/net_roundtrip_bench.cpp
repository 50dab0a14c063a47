// Round trips of a small message through the whole network layer (framing, class tag, decode,
// handler) between two sockets on the loopback address, next to a raw TCP ping-pong of the same
// bytes. Prints both rates and their ratio.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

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

// A host and a joiner of the network layer, connected and armed with their first receivers.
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
    for (auto _ : state) {
        const uint64_t wanted = g_pongs + 1;
        pair.joiner->QueueSend(new CBenchPing(++value));
        while (g_pongs < wanted && !pair.joiner->IsConnectionLost()) {
            CAsyncSocket::PumpEvents(1);
        }
        if (g_pongs < wanted) {
            state.SkipWithError("connection lost");
            break;
        }
    }
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayerRoundTrip)->UseRealTime();

// The bytes one ping takes on the wire once its class goes by index.
std::vector<uint8_t> PingBytes() {
    return {0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0};
}

bool Exchange(int from, int to, const std::vector<uint8_t>& bytes, std::vector<uint8_t>& buffer) {
    if (send(from, bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(bytes.size())) {
        return false;
    }
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = recv(to, buffer.data() + got, buffer.size() - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

void BM_RawTcpPingPong(benchmark::State& state) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    int server = -1;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        listen(listener, 1) == 0 &&
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        server = accept(listener, nullptr, nullptr);
    }
    if (server < 0) {
        state.SkipWithError("no loopback connection");
    } else {
        const int on = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        const std::vector<uint8_t> ping = PingBytes();
        std::vector<uint8_t> buffer(ping.size());
        for (auto _ : state) {
            if (!Exchange(client, server, ping, buffer) ||
                !Exchange(server, client, ping, buffer)) {
                state.SkipWithError("exchange failed");
                break;
            }
        }
        state.counters["round_trips_per_s"] = benchmark::Counter(
            static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        close(server);
    }
    close(client);
    close(listener);
}
BENCHMARK(BM_RawTcpPingPong)->UseRealTime();

// Shows the runs as usual and remembers each one's round-trip rate.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto found = run.counters.find("round_trips_per_s");
            if (found != run.counters.end() && run.run_type == Run::RT_Iteration) {
                rates[run.run_name.function_name] = found->second.value;
            }
        }
    }
    std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double layer = reporter.rates["BM_LayerRoundTrip"];
    const double raw = reporter.rates["BM_RawTcpPingPong"];
    std::printf("network layer: %.0f round trips/s; raw TCP: %.0f round trips/s", layer, raw);
    if (raw > 0) {
        std::printf("; layer/raw ratio: %.3f", layer / raw);
    }
    std::printf("\n");
    benchmark::Shutdown();
    return 0;
}
