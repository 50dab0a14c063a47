#pragma once

#include <chrono>
#include <cstdint>

#include "platform/posix/async_socket.h"

class CNetPacket;
class CNetSocket;

// The TCP port a hosting game listens on.
constexpr uint32_t kNetGamePort = 8735;

// Learns what happens to a socket's connection. Every connection socket carries one that turns a
// close into a lost connection.
class CNetSocketListener {
public:
    virtual ~CNetSocketListener() = default;
    virtual void OnConnect(CNetSocket* socket, int errorCode);
    virtual void OnAccept(CNetSocket* socket, int errorCode);
    virtual void OnClose(CNetSocket* socket, int errorCode);
};

// A socket with a queue of packets to receive and a queue of packets to send, pumped whenever the
// platform reports that it can read or write. Packet callbacks may queue packets on the same
// socket while a queue is being pumped; they are linked in and taken in order by the running loop.
// The first fatal event (close, failed receive or send, undecodable data) closes the socket,
// reaches the listener once as a close and fails every queued packet; packets queued after it
// fail at once.
//
// A peer is outside input and may be hostile, so the socket limits what it can cost the game:
// - one read event takes at most kMaxMessagesPerPump messages or kReceiveBudgetMs; the rest waits
//   for the next pass, in order, so a flood cannot hold up the frame;
// - more than the send-queue cap waiting to be sent fails the connection (WSAENOBUFS);
// - a send queue that moves no byte for kSendStallTimeoutMs, a message not whole
//   kPartialMessageTimeoutMs after its first byte came (however its bytes trickle in) and, when
//   an idle timeout is set, a peer that sends nothing for that long fail it too (WSAETIMEDOUT);
// - a listening socket accepts one peer; every later connection is closed at once.
// Timeouts count only time the program spends pumping: a pass that comes late (a level load) adds
// at most kLongestCountedPassMs, so the program's own pauses are not held against the peer.
class CNetSocket : public CAsyncSocket {
public:
    static constexpr int kMaxMessagesPerPump = 256;
    static constexpr uint32_t kReceiveBudgetMs = 4;
    static constexpr uint32_t kDefaultMaxSendQueueBytes = 1024 * 1024;
    static constexpr uint32_t kSendStallTimeoutMs = 10000;
    static constexpr uint32_t kPartialMessageTimeoutMs = 5000;
    static constexpr uint32_t kLongestCountedPassMs = 1000;
    // Connections refused in one accept event; any further ones wait for the next pass.
    static constexpr int kMostRefusalsPerPass = 16;

    explicit CNetSocket(CNetSocketListener* listener = nullptr);
    // Deletes the queued packets without calling their OnError.
    ~CNetSocket() override;

    void OnReceive(int errorCode) override;
    void OnSend(int errorCode) override;
    void OnAccept(int errorCode) override;
    void OnConnect(int errorCode) override;
    void OnClose(int errorCode) override;
    void OnPumpPass() override;
    // Refused once this listening socket has accepted its peer.
    bool Accept(CAsyncSocket& connected) override;

    virtual void QueueReceive(CNetPacket* packet);
    virtual void QueueSend(CNetPacket* packet);
    virtual void OnError(int errorCode);

    CNetSocketListener* GetListener() const { return m_listener; }
    void SetListener(CNetSocketListener* listener) { m_listener = listener; }
    bool IsConnectionLost() const { return m_connectionLost; }
    // Bytes of the packets waiting in the send queue, the one being sent included.
    uint64_t GetSendQueueBytes() const { return m_sendQueueBytes; }
    void SetMaxSendQueueBytes(uint64_t bytes) { m_maxSendQueueBytes = bytes; }
    // 0 (the default) turns it off: a silent peer is normal unless its owner waits for an answer.
    void SetIdleTimeout(uint32_t milliseconds);
    uint32_t GetIdleTimeout() const { return m_idleTimeout; }

private:
    struct Queue {
        CNetPacket* head = nullptr;
        CNetPacket* tail = nullptr;
    };

    static void Append(Queue& queue, CNetPacket* packet);
    static CNetPacket* Unlink(Queue& queue);
    CNetPacket* UnlinkSend();
    void LoseConnection(int closeCode, int packetCode);
    void FailQueues(int errorCode);
    // False when the loop must stop.
    bool ReceiveInto(CNetPacket* head);
    bool SendFrom(CNetPacket* head);
    // The budget is measured finely on the monotonic clock: a millisecond clock would let a pass
    // run up to a millisecond over.
    using Clock = std::chrono::steady_clock;
    static bool IsOverReceiveBudget(int messages, Clock::time_point start);
    void RefusePendingPeers();
    bool HasTimedOut() const;

    Queue m_receiveQueue;
    Queue m_sendQueue;
    CNetSocketListener* m_listener;
    bool m_receiving = false;
    bool m_sending = false;
    bool m_connectionLost = false;
    int m_lostCode = 0;
    bool m_peerAccepted = false;
    uint64_t m_sendQueueBytes = 0;
    uint64_t m_maxSendQueueBytes = kDefaultMaxSendQueueBytes;
    uint32_t m_idleTimeout = 0;
    // Pumping time in milliseconds, and the stamps of the last progress on it.
    uint32_t m_pumpClock = 0;
    uint32_t m_lastPassTime;
    uint32_t m_lastReceiveProgress = 0;
    uint32_t m_lastSendProgress = 0;
    bool m_messageStarted = false;
    // When the first byte of the message being received came.
    uint32_t m_messageStart = 0;
};
