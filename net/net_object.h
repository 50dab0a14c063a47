#pragma once

#include "net/net_archive_packet.h"
#include "platform/classlib/cstring.h"

class CNetSharedBase;

// The base of every message. A message writes its class tag and its fields (its Serialize
// override) when it is queued for sending. A bare CNetObject queued for receiving is the receiver
// that waits for the next message: when its body is complete it rebuilds the message from the
// class tag, lets it read its fields and hands over to the message's OnReceiveComplete. A body
// that cannot be decoded closes the connection.
class CNetObject : public CNetArchivePacket {
public:
    static const CRuntimeClass classCNetObject;
    // Tag kinds of a body: the class follows by table index or by name.
    static constexpr uint32_t kTagIndex = 0;
    static constexpr uint32_t kTagName = 1;

    CNetObject() = default;
    const CRuntimeClass* GetRuntimeClass() const override;

    void BeginReceive() override;
    void BeginSend() override;
    // For a receiver: decodes and hands over. A decoded message that has no handling of its own
    // is simply deleted.
    void OnReceiveComplete() override;

    // A class the wire may name: registered, derived from CNetObject but not CNetObject itself,
    // and creatable. Anything else is null.
    static const CRuntimeClass* LookupClass(const CString& name);

    void WriteObject(CNetSharedBase* object) { WriteObjectRef(object); }
    // The referenced object when it is of the kind the message expects, else null.
    template <class T>
    T* ReadObject() {
        return dynamic_cast<T*>(ReadObjectRef());
    }

private:
    void WriteClassTag();
    const CRuntimeClass* ReadClassTag();
    // The decoded message, or null when the body cannot be decoded.
    CNetObject* DecodeMessage();

    bool m_receiver = false;
};
