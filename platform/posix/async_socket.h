#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>

#include "platform/classlib/cstring.h"
#include "platform/posix/socket_error.h"

// The class library's asynchronous socket on POSIX sockets. Every socket is non-blocking; nothing
// waits except resolving a host name in Connect and a pass's poll. Events are delivered by
// PumpEvents, which the main loop calls once per pass: accept, connect (with its error), receive
// (again on every pass while data remains), send (after a send would have blocked and room has
// returned, and once when a connection is made) and close (with an error code, once, after the
// data before it was read). After every pass each open socket gets OnPumpPass, so it can keep
// time without an event.
//
// A connection reads from the system in blocks into a buffer of kReceiveBufferBytes that Receive
// serves, so a small message's length and body cost one system call. A read that comes back short
// leaves nothing in the system: until the next poll reports data, Receive then answers
// WSAEWOULDBLOCK without asking again. Bytes left in the buffer are delivered on the next pass
// without waiting.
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
    // Reads with flags (a peek) go to the system directly while nothing is buffered.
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
    // Delivers what the pass's poll reported, and data still buffered, in registry order.
    static void DeliverPolled(size_t count);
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
    // Reads into the empty buffer: kInputData, the end of the stream's state, or kInputNothing.
    int FillInput();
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
