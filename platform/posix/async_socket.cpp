#include "platform/posix/async_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/posix/clock.h"

namespace {

thread_local int g_lastError = 0;

// Every live socket by creation serial, so a pass visits them in a fixed order and can tell
// whether a socket still exists after a callback without touching it.
struct SocketRegistry {
    std::map<uint64_t, CAsyncSocket*> sockets;
    uint64_t nextSerial = 1;
    int callbackDepth = 0;
    std::vector<CAsyncSocket*> deleting;
};

SocketRegistry& Registry() {
    static SocketRegistry registry;
    return registry;
}

bool IsAlive(uint64_t serial) {
    return Registry().sockets.count(serial) != 0;
}

void FreeDeletedSockets() {
    SocketRegistry& registry = Registry();
    while (registry.callbackDepth == 0 && !registry.deleting.empty()) {
        CAsyncSocket* socket = registry.deleting.back();
        registry.deleting.pop_back();
        delete socket;
    }
}

int ToWsaError(int error) {
    static const std::pair<int, int> kTable[] = {
        {EINTR, WSAEINTR},
        {EACCES, WSAEACCES},
        {EPERM, WSAEACCES},
        {EFAULT, WSAEFAULT},
        {EINVAL, WSAEINVAL},
        {EMFILE, WSAEMFILE},
        {ENFILE, WSAEMFILE},
        {EAGAIN, WSAEWOULDBLOCK},
        {EINPROGRESS, WSAEWOULDBLOCK},
        {EALREADY, WSAEALREADY},
        {EBADF, WSAENOTSOCK},
        {ENOTSOCK, WSAENOTSOCK},
        {EMSGSIZE, WSAEMSGSIZE},
        {EAFNOSUPPORT, WSAEAFNOSUPPORT},
        {EADDRINUSE, WSAEADDRINUSE},
        {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
        {ENETDOWN, WSAENETDOWN},
        {ENETUNREACH, WSAENETUNREACH},
        {ECONNABORTED, WSAECONNABORTED},
        {ECONNRESET, WSAECONNRESET},
        {EPIPE, WSAECONNRESET},
        {ENOBUFS, WSAENOBUFS},
        {ENOMEM, WSAENOBUFS},
        {EISCONN, WSAEISCONN},
        {ENOTCONN, WSAENOTCONN},
        {ESHUTDOWN, WSAESHUTDOWN},
        {ETIMEDOUT, WSAETIMEDOUT},
        {ECONNREFUSED, WSAECONNREFUSED},
        {EHOSTUNREACH, WSAEHOSTUNREACH},
        {EHOSTDOWN, WSAEHOSTUNREACH},
    };
    for (const auto& [posix, wsa] : kTable) {
        if (posix == error) {
            return wsa;
        }
    }
    return WSAECONNABORTED;
}

// Records the current errno as the last socket error.
bool FailWithErrno() {
    g_lastError = ToWsaError(errno);
    return false;
}

bool Fail(int wsaError) {
    g_lastError = wsaError;
    return false;
}

bool ResolveIpv4(const char* host, uint32_t port, sockaddr_in& address) {
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (!host || !*host) {
        return false;
    }
    if (inet_pton(AF_INET, host, &address.sin_addr) == 1) {
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) {
        return false;
    }
    address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

// A connection that has been quiet this long is probed; after this many unanswered probes, one a
// second, or unacknowledged data for the user timeout, the peer counts as gone.
constexpr int kKeepAliveIdleSeconds = 5;
constexpr int kKeepAliveIntervalSeconds = 1;
constexpr int kKeepAliveProbes = 3;
constexpr unsigned kUserTimeoutMs = 10000;

// Accept errors that leave the pending connection in place until resources return.
bool IsResourceShortage(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

constexpr int kPeekData = 1;
constexpr int kPeekClosed = 0;
constexpr int kPeekNothing = -1;

}  // namespace

int WSAGetLastError() {
    return g_lastError;
}

void WSASetLastError(int error) {
    g_lastError = error;
}

CAsyncSocket::CallbackScope::CallbackScope() {
    ++Registry().callbackDepth;
}

CAsyncSocket::CallbackScope::~CallbackScope() {
    --Registry().callbackDepth;
}

CAsyncSocket::CAsyncSocket() {
    SocketRegistry& registry = Registry();
    m_serial = registry.nextSerial++;
    registry.sockets.emplace(m_serial, this);
}

CAsyncSocket::~CAsyncSocket() {
    Close();
    Registry().sockets.erase(m_serial);
}

bool CAsyncSocket::Create(uint32_t port, int socketType, long events, const char* address) {
    if (m_fd >= 0 || socketType != SOCK_STREAM || port > 0xFFFF) {
        return Fail(WSAEINVAL);
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (address && *address && inet_pton(AF_INET, address, &local.sin_addr) != 1) {
        return Fail(WSAEINVAL);
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return FailWithErrno();
    }
    // Lets a game be hosted again at once on the port a closed one used.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        FailWithErrno();
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_events = events;
    m_state = State::created;
    return true;
}

bool CAsyncSocket::Listen(int backlog) {
    if (m_state != State::created) {
        return Fail(WSAEINVAL);
    }
    if (listen(m_fd, backlog) != 0) {
        return FailWithErrno();
    }
    m_state = State::listening;
    return true;
}

void CAsyncSocket::Attach(int fd, long events) {
    m_fd = fd;
    m_events = events;
    m_state = State::connected;
    m_sendBlocked = false;
    m_closeDelivered = false;
    // A new connection can be written to: the first pass says so with a send event.
    m_writeAnnounced = true;
    // Messages are small and each is sent in two writes (length, then body); without this the
    // body would wait for the acknowledgement of the length.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on));
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdleSeconds, sizeof(int));
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveIntervalSeconds, sizeof(int));
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveProbes, sizeof(int));
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &kUserTimeoutMs, sizeof(unsigned));
}

bool CAsyncSocket::Accept(CAsyncSocket& connected) {
    if (m_state != State::listening || connected.m_fd >= 0) {
        return Fail(WSAEINVAL);
    }
    const int fd = accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        if (IsResourceShortage(errno)) {
            m_acceptResting = true;
            m_acceptRestStart = timeGetTime();
        }
        return FailWithErrno();
    }
    connected.Attach(fd, m_events);
    return true;
}

bool CAsyncSocket::Connect(const char* host, uint32_t port) {
    if (m_state != State::created) {
        return Fail(m_state == State::connected ? WSAEISCONN : WSAEINVAL);
    }
    sockaddr_in remote{};
    if (port > 0xFFFF || !ResolveIpv4(host, port, remote)) {
        return Fail(WSAHOST_NOT_FOUND);
    }
    m_state = State::connecting;
    if (connect(m_fd, reinterpret_cast<const sockaddr*>(&remote), sizeof(remote)) == 0) {
        // Done at once; the connect event still comes on the next pass, as it would otherwise.
        return true;
    }
    if (errno != EINPROGRESS) {
        m_state = State::created;
    }
    return FailWithErrno();
}

int CAsyncSocket::Send(const void* buffer, int length, int flags) {
    if (m_fd < 0) {
        Fail(WSAENOTSOCK);
        return -1;
    }
    if (length < 0) {
        Fail(WSAEINVAL);
        return -1;
    }
    const ssize_t sent = send(m_fd, buffer, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    if (sent < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            m_sendBlocked = true;
        }
        FailWithErrno();
        return -1;
    }
    return static_cast<int>(sent);
}

int CAsyncSocket::Receive(void* buffer, int length, int flags) {
    if (m_fd < 0) {
        Fail(WSAENOTSOCK);
        return -1;
    }
    if (length < 0) {
        Fail(WSAEINVAL);
        return -1;
    }
    const ssize_t received = recv(m_fd, buffer, static_cast<size_t>(length), flags);
    if (received < 0) {
        FailWithErrno();
        return -1;
    }
    return static_cast<int>(received);
}

void CAsyncSocket::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_state = State::closed;
    m_sendBlocked = false;
    m_writeAnnounced = false;
    m_acceptResting = false;
}

bool CAsyncSocket::GetSockName(CString& address, uint32_t& port) const {
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (m_fd < 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        return Fail(WSAENOTSOCK);
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text));
    address = text;
    port = ntohs(local.sin_port);
    return true;
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}
void CAsyncSocket::OnPumpPass() {}

void CAsyncSocket::DeleteLater() {
    if (m_deleting) {
        return;
    }
    m_deleting = true;
    SocketRegistry& registry = Registry();
    if (registry.callbackDepth == 0) {
        delete this;
        return;
    }
    registry.deleting.push_back(this);
}

short CAsyncSocket::PollInterest() const {
    if (m_fd < 0 || m_deleting) {
        return 0;
    }
    switch (m_state) {
        case State::listening:
            return IsAcceptResting() ? 0 : POLLIN;
        case State::connecting:
            return POLLOUT;
        case State::connected: {
            const short read = m_closeDelivered ? 0 : POLLIN;
            const short write = (m_sendBlocked || m_writeAnnounced) ? POLLOUT : 0;
            return read | write;
        }
        default:
            return 0;
    }
}

bool CAsyncSocket::IsAcceptResting() const {
    return m_acceptResting && timeGetTime() - m_acceptRestStart < kAcceptRetryMs;
}

int CAsyncSocket::PendingError() const {
    int error = 0;
    socklen_t length = sizeof(error);
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return errno;
    }
    return error;
}

int CAsyncSocket::PeekState() const {
    char byte = 0;
    const ssize_t peeked = recv(m_fd, &byte, 1, MSG_PEEK);
    if (peeked > 0) {
        return kPeekData;
    }
    if (peeked == 0) {
        return kPeekClosed;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
        return kPeekNothing;
    }
    return ToWsaError(errno);
}

void CAsyncSocket::DispatchConnecting(short ready) {
    if (!(ready & (POLLOUT | POLLERR | POLLHUP))) {
        return;
    }
    const int error = PendingError();
    const uint64_t serial = m_serial;
    if (error != 0) {
        m_state = State::created;
        if (m_events & kFdConnect) {
            OnConnect(ToWsaError(error));
        }
        return;
    }
    Attach(m_fd, m_events);
    if (m_events & kFdConnect) {
        OnConnect(0);
    }
    if (IsAlive(serial) && !m_deleting && m_state == State::connected) {
        DispatchConnected(POLLOUT);
    }
}

// Data first, then the room to write, then the close once no data is left before it.
void CAsyncSocket::DispatchConnected(short ready) {
    const uint64_t serial = m_serial;
    const auto usable = [&] {
        return IsAlive(serial) && !m_deleting && m_state == State::connected && m_fd >= 0;
    };
    int peek = kPeekNothing;
    if ((ready & (POLLIN | POLLERR | POLLHUP)) && !m_closeDelivered) {
        peek = PeekState();
        if (peek == kPeekData && (m_events & kFdRead)) {
            OnReceive(0);
            if (!usable()) {
                return;
            }
            peek = PeekState();
        }
    }
    if ((ready & POLLOUT) && (m_sendBlocked || m_writeAnnounced)) {
        m_sendBlocked = false;
        m_writeAnnounced = false;
        if (m_events & kFdWrite) {
            OnSend(0);
        }
        if (!usable()) {
            return;
        }
    }
    if (peek == kPeekNothing && (ready & (POLLERR | POLLHUP))) {
        const int error = PendingError();
        peek = error != 0 ? ToWsaError(error) : kPeekClosed;
    }
    if (peek == kPeekData || peek == kPeekNothing || m_closeDelivered) {
        return;
    }
    m_closeDelivered = true;
    if (m_events & kFdClose) {
        OnClose(peek == kPeekClosed ? 0 : peek);
    }
}

void CAsyncSocket::Dispatch(short ready) {
    switch (m_state) {
        case State::listening:
            if ((ready & POLLIN) && (m_events & kFdAccept)) {
                OnAccept(0);
            }
            break;
        case State::connecting:
            DispatchConnecting(ready);
            break;
        case State::connected:
            DispatchConnected(ready);
            break;
        default:
            break;
    }
}

void CAsyncSocket::RunPassHooks() {
    SocketRegistry& registry = Registry();
    // Passes never nest, so one list serves them all without allocating each time.
    static std::vector<uint64_t> serials;
    serials.clear();
    for (const auto& [serial, socket] : registry.sockets) {
        if (socket->m_fd >= 0 && !socket->m_deleting) {
            serials.push_back(serial);
        }
    }
    CallbackScope scope;
    for (uint64_t serial : serials) {
        const auto found = registry.sockets.find(serial);
        if (found != registry.sockets.end() && !found->second->m_deleting) {
            found->second->OnPumpPass();
        }
    }
}

void CAsyncSocket::PumpEvents(int waitMilliseconds) {
    SocketRegistry& registry = Registry();
    if (registry.callbackDepth > 0) {
        return;
    }
    FreeDeletedSockets();
    std::vector<pollfd> descriptors;
    std::vector<uint64_t> serials;
    bool anyOpen = false;
    for (const auto& [serial, socket] : registry.sockets) {
        anyOpen = anyOpen || socket->m_fd >= 0;
        const short interest = socket->PollInterest();
        if (interest != 0) {
            descriptors.push_back({socket->m_fd, interest, 0});
            serials.push_back(serial);
        }
    }
    if (!anyOpen) {
        return;
    }
    // With nothing to watch (a resting listener) the pass still waits, so a caller's loop of
    // passes does not spin.
    if (poll(descriptors.data(), descriptors.size(), waitMilliseconds) > 0) {
        CallbackScope scope;
        for (size_t i = 0; i < descriptors.size(); ++i) {
            const auto found = registry.sockets.find(serials[i]);
            if (descriptors[i].revents == 0 || found == registry.sockets.end()) {
                continue;
            }
            CAsyncSocket* socket = found->second;
            if (!socket->m_deleting && socket->m_fd == descriptors[i].fd) {
                socket->Dispatch(descriptors[i].revents);
            }
        }
    }
    RunPassHooks();
    FreeDeletedSockets();
}
