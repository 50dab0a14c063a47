#pragma once

#include <cstdint>

#include "platform/async_socket.h"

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
class CNetSocket : public CAsyncSocket {
public:
    explicit CNetSocket(CNetSocketListener* listener = nullptr);
    // Deletes the queued packets without calling their OnError.
    ~CNetSocket() override;

    void OnReceive(int errorCode) override;
    void OnSend(int errorCode) override;
    void OnAccept(int errorCode) override;
    void OnConnect(int errorCode) override;
    void OnClose(int errorCode) override;

    virtual void QueueReceive(CNetPacket* packet);
    virtual void QueueSend(CNetPacket* packet);
    virtual void OnError(int errorCode);

    CNetSocketListener* GetListener() const { return m_listener; }
    void SetListener(CNetSocketListener* listener) { m_listener = listener; }
    bool IsConnectionLost() const { return m_connectionLost; }

private:
    struct Queue {
        CNetPacket* head = nullptr;
        CNetPacket* tail = nullptr;
    };

    static void Append(Queue& queue, CNetPacket* packet);
    static CNetPacket* Unlink(Queue& queue);
    void LoseConnection(int closeCode, int packetCode);
    void FailQueues(int errorCode);
    // False when the loop must stop.
    bool ReceiveInto(CNetPacket* head);
    bool SendFrom(CNetPacket* head);

    Queue m_receiveQueue;
    Queue m_sendQueue;
    CNetSocketListener* m_listener;
    bool m_receiving = false;
    bool m_sending = false;
    bool m_connectionLost = false;
    int m_lostCode = 0;
};
