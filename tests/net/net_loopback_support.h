#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "tests/net/net_test_support.h"
#include "tests/platform/posix/socket_pump.h"

// Both ends of real connections on the loopback address, made of the network layer or of plain
// sockets that write exactly what a test gives them.
namespace nettest {

inline constexpr char kLoopback[] = "127.0.0.1";

using ::PumpUntil;

inline void PumpPasses(int passes) {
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
    // True once the other side has closed the connection (an end of stream or a reset).
    bool IsClosedByHost() {
        char byte = 0;
        const ssize_t read = ::recv(m_fd, &byte, 1, 0);
        return read == 0 || (read < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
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

}  // namespace nettest
