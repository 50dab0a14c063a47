/*
 * Lets net tests run the archive socket in memory and see what came of it. CaptureSocket collects
 * outgoing bytes and replays fed ones through Receive; a decoded message then records itself in
 * MessageLog, queues the next receiver and deletes itself. The log is one object for the whole
 * process, so counts from several sockets add up until Reset. The helpers at the end build
 * expected bytes through datagen.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/generators/net_stream.h"
#include "net/net_archive_socket.h"
#include "net/net_object.h"
#include "net/net_shared_object.h"
#include "platform/classlib/archive.h"

namespace nettest {

using Bytes = std::vector<uint8_t>;

// What the test messages did when they arrived or failed.
struct MessageLog {
    std::vector<std::string> received;
    size_t count = 0;
    int errors = 0;
    int sent = 0;
    bool keepTexts = true;

    static MessageLog& Get() {
        static MessageLog log;
        return log;
    }
    // Replaces the whole log, so keepTexts goes back to true; a test that turns it off has to do
    // so after the reset.
    static void Reset() { Get() = MessageLog(); }
};

// Like the game's command base: on arrival it records itself, arms the connection for the next
// message and goes; a failed send or receive is counted.
class CTestMessage : public CNetObject {
public:
    inline static const CRuntimeClass classCTestMessage{
        "CTestMessage", 0, &CreateObjectOf<CTestMessage>, &CNetObject::classCNetObject};
    const CRuntimeClass* GetRuntimeClass() const override { return &classCTestMessage; }

    // Ends in delete this, so a message that is to be received must come from new, and nothing may
    // touch it afterwards. The text is taken and the socket looked up while the object still
    // exists.
    void OnReceiveComplete() override {
        MessageLog& log = MessageLog::Get();
        ++log.count;
        if (log.keepTexts) {
            log.received.push_back(Describe());
        }
        if (CNetSocket* socket = GetSocket()) {
            // The plain CNetObject stands in for a message whose class is not known until its tag
            // is read. Without it the next frame would find no receiver.
            socket->QueueReceive(new CNetObject);
        }
        delete this;
    }
    void OnError(int errorCode) override {
        ++MessageLog::Get().errors;
        // The base may delete the message here, so this call stays last.
        CNetObject::OnError(errorCode);
    }
    void OnSendComplete() override {
        ++MessageLog::Get().sent;
        CNetObject::OnSendComplete();
    }
    virtual std::string Describe() const { return "command"; }
};

// Twelve characters, like the game's spell gift, so its bytes match the worked example's layout.
class CMPTestSpell : public CTestMessage {
public:
    inline static const CRuntimeClass classCMPTestSpell{
        "CMPTestSpell", 0, &CreateObjectOf<CMPTestSpell>, &CTestMessage::classCTestMessage};
    const CRuntimeClass* GetRuntimeClass() const override { return &classCMPTestSpell; }
    explicit CMPTestSpell(int32_t spell = 0) : m_spell(spell) {}

    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            archive << m_spell;
        } else {
            archive >> m_spell;
        }
    }
    std::string Describe() const override { return "spell " + std::to_string(m_spell); }

private:
    int32_t m_spell;
};

// Two empty types that draw ids from the same counter, so a test can send the id of one where the
// other is expected.
class CTestEnemy : public CNetSharedObject {};
class CTestPowerup : public CNetSharedObject {};

// Names an enemy by reference, as the kill message does.
class CTestRemoveEnemy : public CTestMessage {
public:
    inline static const CRuntimeClass classCTestRemoveEnemy{
        "CTestRemoveEnemy", 0, &CreateObjectOf<CTestRemoveEnemy>, &CTestMessage::classCTestMessage};
    const CRuntimeClass* GetRuntimeClass() const override { return &classCTestRemoveEnemy; }
    explicit CTestRemoveEnemy(CTestEnemy* enemy = nullptr) : m_enemy(enemy) {}

    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            WriteObject(m_enemy);
        } else {
            // Yields null both for a reference sent as none and for one that does not resolve to a
            // live enemy.
            m_enemy = ReadObject<CTestEnemy>();
        }
    }
    std::string Describe() const override {
        return m_enemy ? "enemy " + std::to_string(m_enemy->GetId()) : "enemy none";
    }

private:
    // Not owned: the message never deletes the enemy, and the pointer is read by Describe as soon
    // as the message has arrived.
    CTestEnemy* m_enemy;
};

class CTestRemovePowerup : public CTestMessage {
public:
    inline static const CRuntimeClass classCTestRemovePowerup{"CTestRemovePowerup", 0,
                                                              &CreateObjectOf<CTestRemovePowerup>,
                                                              &CTestMessage::classCTestMessage};
    const CRuntimeClass* GetRuntimeClass() const override { return &classCTestRemovePowerup; }
    explicit CTestRemovePowerup(CTestPowerup* powerup = nullptr) : m_powerup(powerup) {}

    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            WriteObject(m_powerup);
        } else {
            m_powerup = ReadObject<CTestPowerup>();
        }
    }
    std::string Describe() const override {
        return m_powerup ? "powerup " + std::to_string(m_powerup->GetId()) : "powerup none";
    }

private:
    CTestPowerup* m_powerup;
};

// A text of any length, like a chat line.
class CTestText : public CTestMessage {
public:
    inline static const CRuntimeClass classCTestText{"CTestText", 0, &CreateObjectOf<CTestText>,
                                                     &CTestMessage::classCTestMessage};
    const CRuntimeClass* GetRuntimeClass() const override { return &classCTestText; }
    explicit CTestText(CString text = CString()) : m_text(std::move(text)) {}

    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            archive << m_text;
        } else {
            archive >> m_text;
        }
    }
    std::string Describe() const override {
        // Up to 32 characters are logged in full; 33 characters give "text of 33", which keeps
        // long texts out of the log.
        return m_text.size() <= 32 ? "text " + m_text : "text of " + std::to_string(m_text.size());
    }

private:
    CString m_text;
};

// Records the events a socket reports to its listener.
class RecordingListener : public CNetSocketListener {
public:
    void OnConnect(CNetSocket* socket, int errorCode) override {
        connects.push_back(errorCode);
        lastSocket = socket;
    }
    void OnAccept(CNetSocket* socket, int errorCode) override {
        accepts.push_back(errorCode);
        lastSocket = socket;
    }
    void OnClose(CNetSocket* socket, int errorCode) override {
        closes.push_back(errorCode);
        lastSocket = socket;
    }

    std::vector<int> connects;
    std::vector<int> accepts;
    std::vector<int> closes;
    CNetSocket* lastSocket = nullptr;
};

// A connection without the operating system: sends are captured, receives are fed by the test.
class CaptureSocket : public CNetArchiveSocket {
public:
    explicit CaptureSocket(CNetSocketListener* listener = nullptr,
                           int32_t objects = kObjectTableSize, int32_t classes = kClassTableSize)
        : CNetArchiveSocket(listener, objects, classes) {}

    // Accepts everything at once and never reports a partial write, so a queued packet can leave
    // before QueueSend returns. sendCalls counts the writes, which shows whether a length and its
    // body went out together.
    int Send(const void* buffer, int length, int) override {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        sent.insert(sent.end(), bytes, bytes + length);
        ++sendCalls;
        return length;
    }
    // Follows the recv contract: a positive count for data, 0 for a closed peer, and -1 with
    // WSAEWOULDBLOCK when there is nothing to read yet. The close shows only after the fed bytes
    // are used up.
    int Receive(void* buffer, int length, int) override {
        const size_t left = incoming.size() - readPosition;
        if (left == 0) {
            if (peerClosed) {
                return 0;
            }
            WSASetLastError(WSAEWOULDBLOCK);
            return -1;
        }
        // A request for 4 bytes with 2 left returns 2, which is how tests split a header across
        // reads.
        const size_t taken = std::min(left, static_cast<size_t>(length));
        std::memcpy(buffer, incoming.data() + readPosition, taken);
        readPosition += taken;
        return static_cast<int>(taken);
    }
    // Hands the bytes to the receive queue as read events would, one per pass while the bytes
    // last: one event takes only a budget of messages.
    void Feed(const Bytes& bytes) {
        incoming.insert(incoming.end(), bytes.begin(), bytes.end());
        Drain();
    }
    // At least one pass runs even with nothing to read, so a peer close is noticed. The loop ends
    // after a pass that took no bytes, or once a callback has let go of the socket.
    void Drain() {
        size_t before = 0;
        do {
            before = readPosition;
            OnReceive(0);
        } while (readPosition != before && !IsDeleting());
    }
    // Leaves sent empty for the next frame but does not reset sendCalls.
    Bytes TakeSent() {
        Bytes taken;
        taken.swap(sent);
        return taken;
    }

    Bytes sent;
    int sendCalls = 0;
    Bytes incoming;
    // Offset of the next unread byte; incoming is only appended to, so bytes before it stay in
    // place.
    size_t readPosition = 0;
    bool peerClosed = false;
};

inline Bytes U32(uint32_t value) {
    return datagen::NetU32(value);
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    return datagen::NetConcat(std::vector<Bytes>(parts));
}

// Negative values go out as two's complement: -7 becomes 0xFFFFFFF9.
inline Bytes I32(int32_t value) {
    return U32(static_cast<uint32_t>(value));
}

// Copies the bit pattern instead of converting the number, so 1.0f becomes 0x3F800000 and not 1.
inline Bytes F32(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return U32(bits);
}

inline Bytes Vec(float x, float y, float z) {
    return Concat({F32(x), F32(y), F32(z)});
}

inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

inline Bytes Frame(const Bytes& body) {
    return datagen::NetFrame(body);
}

}  // namespace nettest
