/*
 * Moves two first-in, first-out queues of packets through an asynchronous socket. Queuing into an
 * empty queue starts the transfer at once; later OnReceive and OnSend calls carry on with the head
 * packet until its m_done reaches m_size, then unlink it and tell it so. OnPumpPass advances the
 * clock behind the time-outs. Errors, time-outs and closes all end in LoseConnection, which closes
 * the socket, tells the listener once and fails the queued packets.
 */
#include "net/net_socket.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "net/net_packet.h"
#include "platform/posix/clock.h"

void CNetSocketListener::OnConnect(CNetSocket*, int) {}
void CNetSocketListener::OnAccept(CNetSocket*, int) {}
void CNetSocketListener::OnClose(CNetSocket*, int) {}

CNetSocket::CNetSocket(CNetSocketListener* listener)
    : m_listener(listener), m_lastPassTime(timeGetTime()) {}

CNetSocket::~CNetSocket() {
    while (CNetPacket* packet = Unlink(m_receiveQueue)) {
        delete packet;
    }
    while (CNetPacket* packet = UnlinkSend()) {
        delete packet;
    }
}

void CNetSocket::Append(Queue& queue, CNetPacket* packet) {
    packet->m_next = nullptr;
    if (queue.tail) {
        queue.tail->m_next = packet;
    } else {
        queue.head = packet;
    }
    queue.tail = packet;
}

CNetPacket* CNetSocket::Unlink(Queue& queue) {
    CNetPacket* packet = queue.head;
    if (!packet) {
        return nullptr;
    }
    queue.head = packet->m_next;
    if (!queue.head) {
        // Append would otherwise link the next packet behind one that has left.
        queue.tail = nullptr;
    }
    packet->m_next = nullptr;
    return packet;
}

CNetPacket* CNetSocket::UnlinkSend() {
    CNetPacket* packet = Unlink(m_sendQueue);
    if (packet) {
        // Takes off the size noted when the packet was queued, so the total stays right even if
        // GetSize has changed since.
        m_sendQueueBytes -= packet->m_queuedBytes;
        packet->m_queuedBytes = 0;
    }
    return packet;
}

void CNetSocket::SetIdleTimeout(uint32_t milliseconds) {
    m_idleTimeout = milliseconds;
    m_lastReceiveProgress = m_pumpClock;
}

void CNetSocket::QueueReceive(CNetPacket* packet) {
    CallbackScope scope;
    packet->m_socket = this;
    // Must come before Append: it sets up the window that the loop compares with m_done.
    packet->BeginReceive();
    const bool wasEmpty = m_receiveQueue.head == nullptr;
    Append(m_receiveQueue, packet);
    // Inside the receive loop the packet is only linked in: the loop reaches it in order, and
    // receiving never nests however many messages one read brings.
    if (wasEmpty && !m_receiving) {
        OnReceive(0);
    }
}

void CNetSocket::QueueSend(CNetPacket* packet) {
    CallbackScope scope;
    packet->m_socket = this;
    packet->BeginSend();
    const bool wasEmpty = m_sendQueue.head == nullptr;
    if (wasEmpty) {
        m_lastSendProgress = m_pumpClock;
    }
    // Read after BeginSend, which may only then have written the body. For a CNetDynPacket this is
    // the body without its length.
    packet->m_queuedBytes = packet->GetSize();
    m_sendQueueBytes += packet->m_queuedBytes;
    Append(m_sendQueue, packet);
    if (wasEmpty && !m_sending) {
        OnSend(0);
    }
    // Checked after the send: only what the peer has not taken counts against it.
    if (!m_sending && m_sendQueueBytes > m_maxSendQueueBytes) {
        OnError(WSAENOBUFS);
    }
}

// After false the caller must not touch head: if the connection was lost, FailQueues has unlinked
// it and it may be deleted.
bool CNetSocket::ReceiveInto(CNetPacket* head) {
    const int wanted = static_cast<int>(std::min<uint32_t>(head->m_size - head->m_done, INT_MAX));
    const int received = Receive(head->m_data + head->m_done, wanted);
    if (received < 0) {
        const int error = GetLastError();
        if (error != WSAEWOULDBLOCK) {
            OnError(error);
        }
        return false;
    }
    if (received == 0) {
        // 0 bytes means the peer closed in order: the listener gets 0, while packets still waiting
        // get WSAEDISCON.
        LoseConnection(0, WSAEDISCON);
        return false;
    }
    head->m_done += static_cast<uint32_t>(received);
    m_lastReceiveProgress = m_pumpClock;
    if (!m_messageStarted) {
        m_messageStarted = true;
        m_messageStart = m_pumpClock;
    }
    // May point the packet at a new window and reset m_done. After a length of 300 the packet goes
    // from 4 of 4 to 0 of 300, and OnReceive loops on for the body.
    if (!head->OnBytesReceived(head->m_done)) {
        OnError(WSAECONNABORTED);
        return false;
    }
    return true;
}

bool CNetSocket::IsOverReceiveBudget(int messages, Clock::time_point start) {
    return messages >= kMaxMessagesPerPump ||
           Clock::now() - start >= std::chrono::milliseconds(kReceiveBudgetMs);
}

// The event's own error code is not consulted: a failed receive shows the error.
void CNetSocket::OnReceive(int) {
    if (m_receiving) {
        return;
    }
    CallbackScope scope;
    m_receiving = true;
    const Clock::time_point start = Clock::now();
    int messages = 0;
    while (m_receiveQueue.head && !IsDeleting()) {
        // A packet queued after the loss ends up here and gets the code kept from the loss.
        if (m_connectionLost) {
            FailQueues(m_lostCode);
            break;
        }
        CNetPacket* head = m_receiveQueue.head;
        if (head->m_done < head->m_size && !ReceiveInto(head)) {
            break;
        }
        if (head->m_done == head->m_size) {
            // Off the queue first, since OnReceiveComplete may delete the packet or queue the next
            // one.
            Unlink(m_receiveQueue);
            m_messageStarted = false;
            head->OnReceiveComplete();
            // The bytes left are reported again next pass.
            if (IsOverReceiveBudget(++messages, start)) {
                break;
            }
        }
    }
    m_receiving = false;
}

bool CNetSocket::SendFrom(CNetPacket* head) {
    const int wanted = static_cast<int>(std::min<uint32_t>(head->m_size - head->m_done, INT_MAX));
    const int sent = Send(head->m_data + head->m_done, wanted);
    if (sent < 0) {
        const int error = GetLastError();
        if (error != WSAEWOULDBLOCK) {
            OnError(error);
        }
        return false;
    }
    // Nothing was taken, but this is no failure: the packet keeps its m_done, and a later OnSend
    // goes on from there.
    if (sent == 0) {
        return false;
    }
    head->m_done += static_cast<uint32_t>(sent);
    m_lastSendProgress = m_pumpClock;
    head->OnBytesSent(head->m_done);
    return true;
}

void CNetSocket::OnSend(int) {
    if (m_sending) {
        return;
    }
    CallbackScope scope;
    m_sending = true;
    while (m_sendQueue.head && !IsDeleting()) {
        if (m_connectionLost) {
            FailQueues(m_lostCode);
            break;
        }
        CNetPacket* head = m_sendQueue.head;
        if (head->m_done < head->m_size && !SendFrom(head)) {
            break;
        }
        if (head->m_done == head->m_size) {
            UnlinkSend();
            head->OnSendComplete();
        }
    }
    m_sending = false;
}

void CNetSocket::OnAccept(int errorCode) {
    if (m_peerAccepted) {
        RefusePendingPeers();
        return;
    }
    if (m_listener && !IsDeleting()) {
        m_listener->OnAccept(this, errorCode);
    }
}

bool CNetSocket::Accept(CAsyncSocket& connected) {
    if (m_peerAccepted) {
        WSASetLastError(WSAEISCONN);
        return false;
    }
    m_peerAccepted = CAsyncSocket::Accept(connected);
    return m_peerAccepted;
}

// A game has its one peer: anyone else is let in only to be closed, so the listener stays quiet.
void CNetSocket::RefusePendingPeers() {
    // Each refused socket is destroyed at the end of its turn. The bound keeps a long line of
    // callers from holding up the pass.
    for (int i = 0; i < kMostRefusalsPerPass; ++i) {
        CAsyncSocket refused;
        if (!CAsyncSocket::Accept(refused)) {
            return;
        }
    }
}

// Checks three limits against m_pumpClock: sending without progress, one message taking too long
// from its first byte, and, when m_idleTimeout is not 0, no bytes received at all. The first two
// count only while a packet is queued in that direction.
bool CNetSocket::HasTimedOut() const {
    if (m_sendQueue.head && m_pumpClock - m_lastSendProgress >= kSendStallTimeoutMs) {
        return true;
    }
    // A peer that sends a byte now and then would keep a quiet-time count going for ever.
    if (m_messageStarted && m_receiveQueue.head &&
        m_pumpClock - m_messageStart >= kPartialMessageTimeoutMs) {
        return true;
    }
    return m_idleTimeout != 0 && m_pumpClock - m_lastReceiveProgress >= m_idleTimeout;
}

void CNetSocket::OnPumpPass() {
    const uint32_t now = timeGetTime();
    // A long pause between passes counts for at most kLongestCountedPassMs, so a stall on this
    // side is not charged to the peer in full.
    m_pumpClock += std::min(now - m_lastPassTime, kLongestCountedPassMs);
    m_lastPassTime = now;
    if (!m_connectionLost && HasTimedOut()) {
        OnError(WSAETIMEDOUT);
    }
}

void CNetSocket::OnConnect(int errorCode) {
    if (m_listener && !IsDeleting()) {
        m_listener->OnConnect(this, errorCode);
    }
}

void CNetSocket::OnClose(int errorCode) {
    LoseConnection(errorCode, errorCode != 0 ? errorCode : WSAEDISCON);
}

void CNetSocket::OnError(int errorCode) {
    LoseConnection(errorCode, errorCode);
}

// The flag is set before Close and the listener call, so a nested loss skips both. closeCode goes
// to the listener and packetCode to the packets.
void CNetSocket::LoseConnection(int closeCode, int packetCode) {
    CallbackScope scope;
    if (!m_connectionLost) {
        m_connectionLost = true;
        m_lostCode = packetCode;
        Close();
        if (m_listener && !IsDeleting()) {
            m_listener->OnClose(this, closeCode);
        }
    }
    FailQueues(packetCode);
}

void CNetSocket::FailQueues(int errorCode) {
    // Each packet is unlinked before its OnError, which may delete it.
    while (CNetPacket* packet = Unlink(m_receiveQueue)) {
        packet->OnError(errorCode);
    }
    while (CNetPacket* packet = UnlinkSend()) {
        packet->OnError(errorCode);
    }
}
