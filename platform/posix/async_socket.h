#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>

#include "platform/classlib/cstring.h"

// Windows Sockets error numbers, which the socket layer reports instead of errno values.
constexpr int WSAEINTR = 10004;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAEDISCON = 10101;
constexpr int WSAHOST_NOT_FOUND = 11001;

// The error of the last failed socket call on this thread.
int WSAGetLastError();
void WSASetLastError(int error);

// The class library's asynchronous socket on POSIX sockets. Nothing blocks except resolving a
// host name in Connect and a pass's wait. Events are delivered by PumpEvents, which the main loop
// calls once per pass: accept, connect (with its error), receive (again on every pass while data
// remains), send (after a send would have blocked and room has returned, and once when a
// connection is made) and close (with an error code, once, after the data before it was read).
// After every pass each open socket gets OnPumpPass, so it can keep time without an event.
//
// A connection reads from the system in blocks into a buffer of kReceiveBufferBytes that Receive
// serves first, so a small message's length and body cost one system call. A read that comes back
// short leaves nothing in the system: until the next pass reports data, Receive then answers
// WSAEWOULDBLOCK without asking again. Bytes left in the buffer are delivered on the next pass
// without waiting. When a connection waiting only for data is the one socket to watch (a running
// game's), a pass reads it instead of polling, so its data costs one call: at once when the pass
// need not wait, and waiting in the read when the pass waits long enough for the system's coarse
// receive timer. For that a connection is a blocking socket and every other call on it is told not
// to block; listening and connecting sockets never block. When several connections wait only for
// data, a pass reads the one next in turn after the last to deliver before it polls, for as long as
// the last poll found that one ready: connections taking turns (both ends of one in a single
// process) then cost no poll, and a wrong guess costs one read once.
//
// A listening socket whose accept fails for want of resources (descriptors, memory) rests for
// kAcceptRetryMs before it is watched again: the pending connection stays ready, and watching it
// at once would report it on every pass without end. Connection sockets use TCP keep-alive and a
// user timeout, so a peer whose machine or network has gone is reported closed within seconds.
class CAsyncSocket {
public:
    // Event mask bits of Create.
    static constexpr long kFdRead = 0x01;
    static constexpr long kFdWrite = 0x02;
    static constexpr long kFdOutOfBand = 0x04;
    static constexpr long kFdAccept = 0x08;
    static constexpr long kFdConnect = 0x10;
    static constexpr long kFdClose = 0x20;
    static constexpr long kFdAllEvents = 0x3F;
    static constexpr uint32_t kAcceptRetryMs = 1000;
    static constexpr int kReceiveBufferBytes = 16 * 1024;

    // Keeps the sockets alive while callbacks run: a socket released with DeleteLater inside one
    // is freed only once the outermost scope has ended and the next PumpEvents begins.
    class CallbackScope {
    public:
        CallbackScope();
        ~CallbackScope();
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;
    };

    CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;
    virtual ~CAsyncSocket();

    // A TCP socket bound to the port (0: any) and the dotted IPv4 address (null or empty: all).
    bool Create(uint32_t port = 0, int socketType = SOCK_STREAM, long events = kFdAllEvents,
                const char* address = nullptr);
    bool Listen(int backlog = 5);
    // Takes a pending connection into the given socket, which must not be created.
    virtual bool Accept(CAsyncSocket& connected);
    // Starts connecting to a dotted address or a host name. False with WSAEWOULDBLOCK while the
    // connection is under way; OnConnect reports the result.
    bool Connect(const char* host, uint32_t port);
    virtual int Send(const void* buffer, int length, int flags = 0);
    // The bytes read; 0 when the peer has closed; -1 with the error (WSAEWOULDBLOCK: none yet).
    virtual int Receive(void* buffer, int length, int flags = 0);
    virtual void Close();

    bool IsOpen() const { return m_fd >= 0; }
    bool GetSockName(CString& address, uint32_t& port) const;
    static int GetLastError() { return WSAGetLastError(); }

    virtual void OnReceive(int errorCode);
    virtual void OnSend(int errorCode);
    virtual void OnOutOfBandData(int errorCode);
    virtual void OnAccept(int errorCode);
    virtual void OnConnect(int errorCode);
    virtual void OnClose(int errorCode);
    // Runs once per PumpEvents pass for every open socket, after the pass's events.
    virtual void OnPumpPass();

    // Frees the socket at a safe point: at once outside every socket callback, otherwise at the
    // next PumpEvents. From now on it delivers no events.
    void DeleteLater();
    bool IsDeleting() const { return m_deleting; }

    // One pass of event delivery over every open socket, waiting at most the given milliseconds
    // for the first event, then OnPumpPass for each. Does nothing when called from inside a socket
    // callback.
    static void PumpEvents(int waitMilliseconds = 0);

private:
    enum class State { closed, created, listening, connecting, connected };

    short PollInterest() const;
    bool HasBufferedInput() const { return m_inputEnd > m_inputBegin; }
    void Dispatch(short ready);
    void DispatchConnecting(short ready);
    void DispatchConnected(short ready);
    // One read from the system; remembers an end of stream or an error, and whether the system
    // had nothing more.
    ssize_t ReadFromSystem(void* buffer, size_t length, int flags);
    // 1: data waiting; 0: the peer has closed; -1: nothing yet; otherwise the close's error.
    // Reads into the buffer only when the owner's reads of this pass left it unknown.
    int InputState(short ready);
    int PendingError() const;
    // Reads into the buffer: kInputData, the end of the stream's state, or kInputNothing.
    int FillInput(int flags);
    // Runs the pass of a lone watched socket with a read instead of a poll; false when the pass
    // still has to poll, for the wait this leaves.
    bool PassWithoutPoll(int& waitMilliseconds);
    // Reads what the system holds for this connection at once; false when it holds nothing.
    bool ReadNow();
    // A connection with nothing to watch but its data.
    bool AwaitsOnlyData() const;
    // The watched socket after the one whose data a pass last delivered; the count when none is.
    static size_t NextInTurn();
    // Runs a pass of several connections with a read of the one in turn instead of a poll; false
    // when it had nothing and the pass still has to poll.
    static bool PassInTurn(size_t slot);
    // The pass over every watched socket: a read of the one in turn when the turn may be read
    // (see PassInTurn), else a poll and the events it reports.
    static void PassOverAll(bool mayReadInTurn, bool inputWaiting, int waitMilliseconds);
    // Waits at most readWaitMs in a read for data or the end of the stream: true when either
    // came. Otherwise cuts the pass's wait to what is left of it (none after a signal).
    bool WaitInRead(int readWaitMs, int& waitMilliseconds);
    void Attach(int fd, long events);
    void ResetInput();
    bool IsAcceptResting() const;
    static void RunPassHooks();
    static void CloseRegistryHoles();

    // This socket's place in the registry and in the kept poll list.
    size_t m_slot;
    int m_fd = -1;
    long m_events = 0;
    State m_state = State::closed;
    bool m_sendBlocked = false;
    bool m_writeAnnounced = false;
    bool m_closeDelivered = false;
    bool m_deleting = false;
    bool m_acceptResting = false;
    uint32_t m_acceptRestStart = 0;
    std::unique_ptr<uint8_t[]> m_input;
    size_t m_inputBegin = 0;
    size_t m_inputEnd = 0;
    // The last read from the system came back short: it holds nothing more until poll says so.
    bool m_inputDrained = false;
    // What the system's reads have found at the end of the stream: 0 (the peer has closed) or the
    // error (WSA code); -1 while the stream goes on.
    int m_inputEndState = -1;
    // The receive timeout last given to the system for a waiting read; 0 while none was.
    int m_readWaitMs = 0;
};

// Owns a socket and releases it with DeleteLater, so an owner may let go of it anywhere.
struct SocketDeleter {
    void operator()(CAsyncSocket* socket) const {
        if (socket) {
            socket->DeleteLater();
        }
    }
};

template <class T>
using SocketPtr = std::unique_ptr<T, SocketDeleter>;
