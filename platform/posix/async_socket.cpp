/*
 * Turns non-blocking TCP sockets into Winsock-style event callbacks. The caller runs PumpEvents
 * repeatedly; a pass polls the open sockets, dispatches what poll reported according to each
 * socket's state, then runs the OnPumpPass hooks. A socket goes through Create and then Listen or
 * Connect before it gets events, while Accept attaches a new connection to a socket object that is
 * not open. Input is read in blocks into a buffer per connection, and Receive serves its callers
 * from there. The registry is shared by all sockets without a lock, so sockets and passes belong
 * on one thread.
 */
#include "platform/posix/async_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/posix/clock.h"

namespace {

// Every live socket in creation order, each with its entry of the poll list in the same place, so
// a pass visits them in a fixed order, polls without building a list, and can tell whether a
// socket still exists after a callback without touching it. A destroyed socket leaves a hole
// that the next pass closes up, outside every callback.
struct SocketRegistry {
    std::vector<CAsyncSocket*> sockets;
    std::vector<pollfd> polls;
    bool hasHoles = false;
    // Above zero while a pass delivers events or runs hooks. DeleteLater then only queues, and a
    // nested PumpEvents returns at once, so slots stay put.
    int callbackDepth = 0;
    std::vector<CAsyncSocket*> deleting;
};

// Built on first use, by the first socket's constructor at the latest, so it also outlives sockets
// with static storage.
SocketRegistry& Registry() {
    static SocketRegistry registry;
    return registry;
}

// Compares the pointer without following it, so it may be asked about a destroyed socket. A new
// socket at the same address does not pass for the old one, because it is appended under another
// slot.
bool IsAlive(size_t slot, const CAsyncSocket* socket) {
    const std::vector<CAsyncSocket*>& sockets = Registry().sockets;
    return slot < sockets.size() && sockets[slot] == socket;
}

void FreeDeletedSockets() {
    SocketRegistry& registry = Registry();
    // Each socket leaves the list before its destructor runs, so the list is consistent if that
    // destructor comes back to it.
    while (registry.callbackDepth == 0 && !registry.deleting.empty()) {
        CAsyncSocket* socket = registry.deleting.back();
        registry.deleting.pop_back();
        delete socket;
    }
}

// Records the current errno as the last socket error.
bool FailWithErrno() {
    WSASetLastError(ToWsaError(errno));
    return false;
}

bool Fail(int wsaError) {
    WSASetLastError(wsaError);
    return false;
}

// A dotted address is taken as it is; a name goes through getaddrinfo, which blocks until the
// resolver answers, and the first IPv4 result wins. A null or empty host fails.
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

// What InputState and FillInput return. A broken connection returns its error code through the
// same int, so error codes must differ from these three values.
constexpr int kInputData = 1;
constexpr int kInputClosed = 0;
constexpr int kInputNothing = -1;

}  // namespace

CAsyncSocket::CallbackScope::CallbackScope() {
    ++Registry().callbackDepth;
}

CAsyncSocket::CallbackScope::~CallbackScope() {
    --Registry().callbackDepth;
}

CAsyncSocket::CAsyncSocket() {
    SocketRegistry& registry = Registry();
    m_slot = registry.sockets.size();
    registry.sockets.push_back(this);
    // poll skips entries with a negative descriptor, so the socket stays unwatched until a pass
    // fills in its entry.
    registry.polls.push_back({-1, 0, 0});
}

CAsyncSocket::~CAsyncSocket() {
    Close();
    SocketRegistry& registry = Registry();
    // Only the slot is emptied: erasing it would shift the later sockets under a pass that is
    // walking the list by index.
    registry.sockets[m_slot] = nullptr;
    registry.polls[m_slot].fd = -1;
    registry.hasHoles = true;
}

void CAsyncSocket::CloseRegistryHoles() {
    SocketRegistry& registry = Registry();
    if (!registry.hasHoles) {
        return;
    }
    size_t kept = 0;
    // Moves the survivors down in place and in order: from A, hole, B, socket B goes to slot 1 and
    // both lists shrink to 2. The poll entries are not moved, because PumpEvents rewrites each of
    // them right afterwards.
    for (CAsyncSocket* socket : registry.sockets) {
        if (socket) {
            socket->m_slot = kept;
            registry.sockets[kept++] = socket;
        }
    }
    registry.sockets.resize(kept);
    registry.polls.resize(kept);
    registry.hasHoles = false;
}

bool CAsyncSocket::Create(uint32_t port, int socketType, long events, const char* address) {
    // A socket that is already open is refused and keeps its descriptor. Port 0 is accepted and
    // lets the system choose one, which GetSockName then tells.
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
        // The error is recorded before the close, which may overwrite errno.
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

// Starts a connection's life on a descriptor, from Accept or from a Connect that has completed.
// All state left by an earlier connection of this object is reset here, including the close mark,
// which Close leaves alone.
void CAsyncSocket::Attach(int fd, long events) {
    m_fd = fd;
    m_events = events;
    m_state = State::connected;
    m_sendBlocked = false;
    m_closeDelivered = false;
    // A new connection can be written to: the first pass says so with a send event.
    m_writeAnnounced = true;
    ResetInput();
    // Messages are small: without this one would wait for the acknowledgement of the one before.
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
        // The connection stays pending, so poll would report the listener again at once and the
        // passes would spin. Resting takes the listener out of the poll list for kAcceptRetryMs.
        if (IsResourceShortage(errno)) {
            m_acceptResting = true;
            m_acceptRestStart = timeGetTime();
        }
        return FailWithErrno();
    }
    // The accepted connection inherits the listener's event mask.
    connected.Attach(fd, m_events);
    return true;
}

// Returns false for a connection still in progress too, with the translated EINPROGRESS as the
// last error; the state stays connecting and the outcome comes through OnConnect. Any other
// failure goes back to created, so Connect can be called again.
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
    // MSG_NOSIGNAL turns a write to a connection the peer has closed into an error; the default
    // SIGPIPE would end the program. The count returned may be less than length, and the caller
    // has to send the rest.
    const ssize_t sent = send(m_fd, buffer, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    if (sent < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Makes the next passes watch for room to write; OnSend then tells the caller to try
            // again.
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
    // Buffered bytes go out first, and only then is the end of the connection reported, so data
    // that arrived before a close or an error is not lost. The end state is kept: later calls get
    // the same answer.
    if (!HasBufferedInput()) {
        if (m_inputEndState > 0) {
            Fail(m_inputEndState);
            return -1;
        }
        if (m_inputEndState == 0) {
            return 0;
        }
        // The last read emptied the socket, so another system call would find nothing. A pass
        // clears the mark when poll reports something to read.
        if (m_inputDrained) {
            Fail(WSAEWOULDBLOCK);
            return -1;
        }
        if (flags != 0) {
            return static_cast<int>(ReadFromSystem(buffer, static_cast<size_t>(length), flags));
        }
        const int input = FillInput();
        if (input != kInputData) {
            return input == kInputClosed ? 0 : -1;
        }
    }
    // With 100 bytes buffered, a request for 60 takes 60 and the next one for 60 gets the
    // remaining 40, without reading from the system in between.
    const size_t taken = std::min(static_cast<size_t>(length), m_inputEnd - m_inputBegin);
    std::memcpy(buffer, m_input.get() + m_inputBegin, taken);
    if (!(flags & MSG_PEEK)) {
        m_inputBegin += taken;
    }
    return static_cast<int>(taken);
}

ssize_t CAsyncSocket::ReadFromSystem(void* buffer, size_t length, int flags) {
    const ssize_t received = recv(m_fd, buffer, length, flags);
    if (received < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            m_inputDrained = true;
        } else if (errno != EINTR) {
            m_inputEndState = ToWsaError(errno);
        }
        FailWithErrno();
        return -1;
    }
    // A read of zero bytes also returns 0, so only a request for more than that proves that the
    // peer has closed.
    if (received == 0 && length > 0) {
        m_inputEndState = 0;
    } else if (static_cast<size_t>(received) < length) {
        // A short read means the stream had no more for now. An interrupted read sets neither
        // mark, so the next call tries again.
        m_inputDrained = true;
    }
    return received;
}

// Overwrites the buffer from its start, so it may be called only when no unread bytes are left in
// it. A failed read gives the end state if the connection is over, otherwise kInputNothing.
int CAsyncSocket::FillInput() {
    if (!m_input) {
        m_input = std::make_unique<uint8_t[]>(kReceiveBufferBytes);
    }
    const ssize_t filled = ReadFromSystem(m_input.get(), kReceiveBufferBytes, 0);
    if (filled > 0) {
        m_inputBegin = 0;
        m_inputEnd = static_cast<size_t>(filled);
        return kInputData;
    }
    return m_inputEndState >= 0 ? m_inputEndState : kInputNothing;
}

void CAsyncSocket::ResetInput() {
    m_input.reset();
    m_inputBegin = 0;
    m_inputEnd = 0;
    m_inputDrained = false;
    // -1 means still open, 0 closed by the peer, and a positive value is the error that ended the
    // connection.
    m_inputEndState = -1;
}

// May be called from inside a callback: the dispatch functions check state and descriptor after
// each one. It calls no OnClose, and the object keeps its registry slot and can be created again.
void CAsyncSocket::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_state = State::closed;
    m_sendBlocked = false;
    m_writeAnnounced = false;
    m_acceptResting = false;
    ResetInput();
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

// For sockets made with new. Outside callbacks it destroys the object at once, so the caller must
// not touch it afterwards; inside one, the object is queued, gets no further events and is freed
// when the pass ends. A second call does nothing, which prevents a double delete.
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

// A result of 0 takes the descriptor out of the poll list altogether, since poll reports errors
// and hang-ups even when nothing is asked for.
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
            // A closed connection stays readable for poll, so watching it after OnClose would end
            // each wait at once.
            const short read = m_closeDelivered ? 0 : POLLIN;
            // An idle connection can nearly always be written to; watching for that is limited to
            // when a send event is owed.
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

// Reading SO_ERROR also clears it, so a second call would report 0; callers keep the result.
int CAsyncSocket::PendingError() const {
    int error = 0;
    socklen_t length = sizeof(error);
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return errno;
    }
    return error;
}

int CAsyncSocket::InputState(short ready) {
    if (HasBufferedInput()) {
        return kInputData;
    }
    if (m_inputEndState >= 0) {
        return m_inputEndState;
    }
    // An error or hang-up forces a read even on a drained socket, because that read is what finds
    // the end of the connection.
    if (m_inputDrained && !(ready & (POLLERR | POLLHUP))) {
        return kInputNothing;
    }
    return FillInput();
}

void CAsyncSocket::DispatchConnecting(short ready) {
    if (!(ready & (POLLOUT | POLLERR | POLLHUP))) {
        return;
    }
    const int error = PendingError();
    // Kept in a local because OnConnect may destroy this object, after which no member can be
    // read.
    const size_t slot = m_slot;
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
    if (IsAlive(slot, this) && !m_deleting && m_state == State::connected) {
        // The send event owed to a new connection follows its connect event in the same pass.
        DispatchConnected(POLLOUT);
    }
}

// Data first, then the room to write, then the close once no data is left before it.
void CAsyncSocket::DispatchConnected(short ready) {
    const size_t slot = m_slot;
    const auto usable = [&] {
        // IsAlive must come first: the members after it can be read only if the object still
        // exists.
        return IsAlive(slot, this) && !m_deleting && m_state == State::connected && m_fd >= 0;
    };
    int input = kInputNothing;
    if ((ready & (POLLIN | POLLERR | POLLHUP)) && !m_closeDelivered) {
        input = InputState(ready);
        if (input == kInputData && (m_events & kFdRead)) {
            OnReceive(0);
            if (!usable()) {
                return;
            }
            // Looks again after the callback: bytes left over or newly read hold back the close
            // below and are delivered on the next pass.
            input = InputState(ready);
        }
    }
    if ((ready & POLLOUT) && (m_sendBlocked || m_writeAnnounced)) {
        // Cleared before OnSend, so that a Send inside it that blocks again can set the mark for
        // the next event.
        m_sendBlocked = false;
        m_writeAnnounced = false;
        if (m_events & kFdWrite) {
            OnSend(0);
        }
        if (!usable()) {
            return;
        }
    }
    // The read settled nothing although poll reported an error or hang-up, so the socket's own
    // error decides; without one it counts as an ordinary close.
    if (input == kInputNothing && (ready & (POLLERR | POLLHUP))) {
        const int error = PendingError();
        input = error != 0 ? ToWsaError(error) : kInputClosed;
    }
    if (input == kInputData || input == kInputNothing || m_closeDelivered) {
        return;
    }
    // Set before the callback, which may destroy the object. OnClose comes once per connection,
    // with 0 or the error code.
    m_closeDelivered = true;
    if (m_events & kFdClose) {
        OnClose(input);
    }
}

void CAsyncSocket::Dispatch(short ready) {
    switch (m_state) {
        case State::listening:
            // One call per pass; poll reports the listener again while connections are still
            // pending.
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
    CallbackScope scope;
    // Sockets made by a hook wait for the next pass.
    const size_t count = registry.sockets.size();
    for (size_t i = 0; i < count; ++i) {
        // Read by index on each turn, because a hook may create sockets and so reallocate the
        // list, or destroy one and leave a null.
        CAsyncSocket* socket = registry.sockets[i];
        if (socket && socket->m_fd >= 0 && !socket->m_deleting) {
            socket->OnPumpPass();
        }
    }
}

void CAsyncSocket::PumpEvents(int waitMilliseconds) {
    SocketRegistry& registry = Registry();
    // A callback that pumps gets nothing: a nested pass would move slots and rewrite the poll
    // entries the outer pass is using.
    if (registry.callbackDepth > 0) {
        return;
    }
    // Frees first, so the holes this leaves are closed at once and the loop below finds no null
    // socket.
    FreeDeletedSockets();
    CloseRegistryHoles();
    bool anyOpen = false;
    bool inputWaiting = false;
    const size_t count = registry.sockets.size();
    for (size_t i = 0; i < count; ++i) {
        CAsyncSocket* socket = registry.sockets[i];
        const short interest = socket->PollInterest();
        anyOpen = anyOpen || socket->m_fd >= 0;
        inputWaiting = inputWaiting || ((interest & POLLIN) && socket->HasBufferedInput());
        registry.polls[i] = {interest != 0 ? socket->m_fd : -1, interest, 0};
    }
    // With no open socket the pass returns without waiting and without running hooks.
    if (!anyOpen) {
        return;
    }
    // Bytes already read wait for nobody. With nothing to watch (a resting listener) the pass
    // still waits, so a caller's loop of passes does not spin.
    const int ready = poll(registry.polls.data(), count, inputWaiting ? 0 : waitMilliseconds);
    if (ready > 0 || inputWaiting) {
        DeliverPolled(count);
    }
    RunPassHooks();
    FreeDeletedSockets();
}

void CAsyncSocket::DeliverPolled(size_t count) {
    SocketRegistry& registry = Registry();
    CallbackScope scope;
    // Sockets made by a callback wait for the next pass.
    for (size_t i = 0; i < count; ++i) {
        CAsyncSocket* socket = registry.sockets[i];
        // A copy, since a callback that creates a socket can reallocate the poll list.
        const pollfd entry = registry.polls[i];
        // An earlier callback in this pass may have destroyed, closed or reopened the socket;
        // events polled for another descriptor are not for it.
        if (!socket || socket->m_deleting || entry.fd < 0 || socket->m_fd != entry.fd) {
            continue;
        }
        short events = entry.revents;
        if (events & (POLLIN | POLLERR | POLLHUP)) {
            socket->m_inputDrained = false;
        }
        // Bytes left in the buffer are invisible to poll, so they are announced here as input.
        if ((entry.events & POLLIN) && socket->HasBufferedInput()) {
            events |= POLLIN;
        }
        if (events != 0) {
            socket->Dispatch(events);
        }
    }
}
