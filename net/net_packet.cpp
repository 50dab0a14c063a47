/*
 * Holds the bytes a socket moves and decides when the packet dies. The socket advances m_done
 * until it reaches m_size. BeginSend takes a reference that OnSendComplete or OnError drops, so a
 * packet nobody else holds is deleted after its send; receiving takes none, and completion deletes
 * the packet outright.
 */
#include "net/net_packet.h"

#include <new>

const CRuntimeClass CNetPacket::classCNetPacket{"CNetPacket", 0xFFFF, &CreateObjectOf<CNetPacket>,
                                                &CObject::classCObject};

const CRuntimeClass* CNetPacket::GetRuntimeClass() const {
    return &classCNetPacket;
}

CNetPacket::~CNetPacket() = default;

void CNetPacket::FreeData() {
    m_ownedData.reset();
    m_data = nullptr;
    m_size = 0;
    m_done = 0;
}

uint8_t* CNetPacket::Allocate(uint32_t size) {
    FreeData();
    m_ownedData.reset(new (std::nothrow) uint8_t[size]);
    if (!m_ownedData) {
        return nullptr;
    }
    m_data = m_ownedData.get();
    m_size = size;
    return m_data;
}

uint8_t* CNetPacket::GetData() {
    return m_data;
}

uint8_t* CNetPacket::GetDataAt(uint32_t offset) {
    return m_data + offset;
}

uint8_t* CNetPacket::GetDataPtr() {
    return GetData();
}

// The old allocation is freed first, so data must not point into it. Because m_next is cleared, a
// call on a queued packet would cut off the packets behind it.
void CNetPacket::SetData(uint8_t* data, uint32_t size) {
    FreeData();
    m_data = data;
    m_size = size;
    m_next = nullptr;
}

uint32_t CNetPacket::GetSize() const {
    return m_size;
}

int32_t CNetPacket::AddRef() {
    return ++m_refCount;
}

int32_t CNetPacket::Release() {
    const int32_t count = --m_refCount;
    if (count == 0) {
        delete this;
    }
    return count;
}

void CNetPacket::BeginReceive() {}

bool CNetPacket::OnBytesReceived(uint32_t) {
    return true;
}

void CNetPacket::OnReceiveComplete() {
    delete this;
}

void CNetPacket::BeginSend() {
    m_done = 0;
    ++m_refCount;
}

void CNetPacket::OnBytesSent(uint32_t) {}

void CNetPacket::OnSendComplete() {
    Release();
}

void CNetPacket::OnError(int) {
    // A packet being received has no reference from its queue, so a count of 0 also means delete.
    // A packet being sent that the caller holds goes from 2 to 1 and stays.
    if (m_refCount <= 0 || --m_refCount == 0) {
        delete this;
    }
}
