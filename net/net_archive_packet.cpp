/*
 * Packs archive data into a network packet and reads it back. On the sending side the first use of
 * the archive opens a memory file with room for the header, and BeginSend detaches that buffer and
 * frames it. On the receiving side the finished body is opened for loading. Object references go
 * by id the first time and by a short per-connection index later, which works only while both ends
 * number objects in the same order.
 */
#include "net/net_archive_packet.h"

#include "net/net_archive_socket.h"
#include "net/net_shared_object.h"

namespace {

constexpr size_t kGrowBytes = 1024;

}  // namespace

struct CNetArchivePacket::Stream {
    explicit Stream(size_t growBytes) : file(growBytes), archive(&file, CArchive::store) {}
    Stream(const uint8_t* data, size_t size) : file(data, size), archive(&file, CArchive::load) {}

    // Declared before the archive, which reads and writes it.
    CMemFile file;
    // Destroyed before the file, as members go in reverse order, so its file still exists at that
    // point.
    CArchive archive;
};

const CRuntimeClass CNetArchivePacket::classCNetArchivePacket{"CNetArchivePacket", 0xFFFF,
                                                              &CreateObjectOf<CNetArchivePacket>,
                                                              &CNetDynPacket::classCNetDynPacket};

CNetArchivePacket::CNetArchivePacket() = default;

void CNetArchivePacket::OpenStore() {
    m_stream = std::make_unique<Stream>(kGrowBytes);
    // Reserves the header's place at the front, so the body follows it in one buffer.
    const uint8_t room[kHeaderSize] = {};
    m_stream->file.Write(room, kHeaderSize);
}

CArchive& CNetArchivePacket::GetArchive() {
    if (!m_stream) {
        OpenStore();
    }
    return m_stream->archive;
}

const CRuntimeClass* CNetArchivePacket::GetRuntimeClass() const {
    return &classCNetArchivePacket;
}

CNetArchivePacket::~CNetArchivePacket() = default;

void CNetArchivePacket::BeginSend() {
    // Framing happens once; a later call finds the body ready and goes straight to the base class.
    if (!m_finished) {
        if (!m_stream) {
            OpenStore();
        }
        size_t length = 0;
        // The member keeps the buffer alive, since only a raw pointer to it is passed on below.
        m_detachedBody = m_stream->file.Detach(length);
        m_finished = true;
        // Without the room the memory ran out before anything was written.
        if (length < kHeaderSize) {
            SetData(nullptr, 0);
        } else {
            SetFramedData(m_detachedBody.get(), static_cast<uint32_t>(length - kHeaderSize));
        }
    }
    CNetDynPacket::BeginSend();
}

void CNetArchivePacket::OnReceiveComplete() {
    m_stream.reset();
    m_stream = std::make_unique<Stream>(GetData(), GetSize());
}

// Moves the body without copying it. Moving the owner leaves the bytes at the same address, so the
// pointer read first stays good, and the receiver's stream comes along with its reading position.
void CNetArchivePacket::TakeReceivedBody(CNetArchivePacket& receiver) {
    uint8_t* body = receiver.GetData();
    const uint32_t size = receiver.GetSize();
    std::unique_ptr<uint8_t[]> owned = std::move(receiver.m_ownedData);
    m_stream.reset();
    SetData(body, size);
    m_ownedData = std::move(owned);
    m_stream = std::move(receiver.m_stream);
}

void CNetArchivePacket::WriteObjectRef(CNetSharedBase* object) {
    CArchive& archive = GetArchive();
    if (!object) {
        archive << kRefNone;
        return;
    }
    auto* socket = dynamic_cast<CNetArchiveSocket*>(m_socket);
    const uint64_t connection = socket ? socket->GetConnectionSerial() : 0;
    // A negative index means the object has no number on this connection yet.
    const int32_t index = object->GetNetworkIndex(connection);
    if (index >= 0) {
        archive << kRefByIndex << static_cast<uint32_t>(index);
        return;
    }
    archive << kRefById << object->GetId();
    const int32_t assigned = socket ? socket->AddSentObject() : -1;
    // If 3 is assigned, the next reference to this object on this connection is written as
    // kRefByIndex and 3. With no index assigned, it goes by id again.
    if (assigned >= 0) {
        object->SetNetworkIndex(connection, assigned);
    }
}

CNetSharedBase* CNetArchivePacket::ReadObjectRef() {
    CArchive& archive = GetArchive();
    uint32_t kind = 0;
    uint32_t value = 0;
    archive >> kind;
    if (archive.IsFailed() || kind == kRefNone) {
        return nullptr;
    }
    archive >> value;
    if (archive.IsFailed()) {
        return nullptr;
    }
    auto* socket = dynamic_cast<CNetArchiveSocket*>(m_socket);
    if (kind == kRefByIndex) {
        CNetSharedBase* object = nullptr;
        // Failing the archive lets the caller tell an unknown index from a reference that was
        // written as null.
        if (!socket || !socket->GetReceivedObject(value, object)) {
            archive.Fail();
        }
        return object;
    }
    CNetSharedBase* object = CNetSharedBase::FindById(value);
    if (socket) {
        // Added even when no object has this id, or later indexes would no longer match the
        // sender's.
        socket->AddReceivedObject(object);
    }
    return object;
}
