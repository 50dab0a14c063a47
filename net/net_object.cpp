/*
 * Turns messages into bodies and back. Queuing a message for sending runs BeginSend, which stores
 * a class tag and then the fields; on the other side a receiver's OnReceiveComplete reads the tag,
 * creates that class and lets the new message read the rest. With a CNetArchiveSocket a class goes
 * by name first and by table index afterwards, so bodies must be decoded in the order they were
 * written.
 */
#include "net/net_object.h"

#include "net/net_archive_socket.h"

const CRuntimeClass CNetObject::classCNetObject{"CNetObject", 1, &CreateObjectOf<CNetObject>,
                                                &CNetArchivePacket::classCNetArchivePacket};

const CRuntimeClass* CNetObject::GetRuntimeClass() const {
    return &classCNetObject;
}

const CRuntimeClass* CNetObject::LookupClass(const CString& name) {
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
    // DecodeMessage creates the class and casts the result to CNetObject without a check of its
    // own, so it relies on these tests.
    if (!runtimeClass || runtimeClass == &classCNetObject || !runtimeClass->m_pfnCreateObject ||
        !runtimeClass->IsDerivedFrom(&classCNetObject)) {
        return nullptr;
    }
    return runtimeClass;
}

void CNetObject::WriteClassTag() {
    CArchive& archive = GetArchive();
    const CRuntimeClass* runtimeClass = GetRuntimeClass();
    auto* socket = dynamic_cast<CNetArchiveSocket*>(GetSocket());
    const int32_t index = socket ? socket->FindSentClass(runtimeClass) : -1;
    if (index >= 0) {
        archive << kTagIndex << static_cast<uint32_t>(index);
        return;
    }
    archive << kTagName << CString(runtimeClass->m_lpszClassName);
    if (socket) {
        // The receiver adds the class when it reads the name. The first message of a class carries
        // kTagName and the name; the next carries kTagIndex and, for the first class sent, 0.
        socket->AddSentClass(runtimeClass);
    }
}

void CNetObject::BeginSend() {
    // Written once: the body is taken from the archive at the first send.
    if (!IsFinished()) {
        WriteClassTag();
        Serialize(GetArchive());
    }
    CNetArchivePacket::BeginSend();
}

const CRuntimeClass* CNetObject::ReadClassTag() {
    CArchive& archive = GetArchive();
    auto* socket = dynamic_cast<CNetArchiveSocket*>(GetSocket());
    uint32_t kind = 0;
    archive >> kind;
    if (archive.IsFailed()) {
        return nullptr;
    }
    if (kind == kTagIndex) {
        uint32_t index = 0;
        archive >> index;
        return !archive.IsFailed() && socket ? socket->GetReceivedClass(index) : nullptr;
    }
    CString name;
    archive >> name;
    if (archive.IsFailed()) {
        return nullptr;
    }
    const CRuntimeClass* runtimeClass = LookupClass(name);
    if (socket) {
        // A refused name is added as null, so it still takes its slot.
        socket->AddReceivedClass(runtimeClass);
    }
    return runtimeClass;
}

CNetObject* CNetObject::DecodeMessage() {
    CNetArchivePacket::OnReceiveComplete();
    const CRuntimeClass* runtimeClass = ReadClassTag();
    if (!runtimeClass) {
        return nullptr;
    }
    auto* message = static_cast<CNetObject*>(runtimeClass->CreateObject());
    if (!message) {
        return nullptr;
    }
    // The new message was never queued, so it gets its socket here, before Serialize and
    // OnReceiveComplete run.
    message->m_socket = GetSocket();
    message->TakeReceivedBody(*this);
    message->Serialize(message->GetArchive());
    if (message->GetArchive().IsFailed()) {
        delete message;
        return nullptr;
    }
    return message;
}

void CNetObject::BeginReceive() {
    m_receiver = true;
    CNetArchivePacket::BeginReceive();
}

void CNetObject::OnReceiveComplete() {
    if (!m_receiver) {
        delete this;
        return;
    }
    CNetSocket* socket = GetSocket();
    CNetObject* message = DecodeMessage();
    if (message) {
        // From here the message owns itself: its OnReceiveComplete has to see to its deletion.
        message->OnReceiveComplete();
    } else if (socket) {
        socket->OnError(WSAECONNABORTED);
    }
    // The socket unlinked this receiver before the call, so OnError above has not deleted it.
    delete this;
}
