#include "net/net_dyn_packet.h"

#include "foundation/byte_reader.h"

const CRuntimeClass CNetDynPacket::classCNetDynPacket{
    "CNetDynPacket", 0xFFFF, &CreateObjectOf<CNetDynPacket>, &CNetPacket::classCNetPacket};

const CRuntimeClass* CNetDynPacket::GetRuntimeClass() const {
    return &classCNetDynPacket;
}

void CNetDynPacket::SyncBody() {
    m_body = m_data;
    m_bodySize = m_size;
}

void CNetDynPacket::FreeData() {
    CNetPacket::FreeData();
    SyncBody();
}

uint8_t* CNetDynPacket::Allocate(uint32_t size) {
    uint8_t* data = CNetPacket::Allocate(size);
    SyncBody();
    return data;
}

uint8_t* CNetDynPacket::GetData() {
    return m_body;
}

uint8_t* CNetDynPacket::GetDataAt(uint32_t offset) {
    return m_body + offset;
}

void CNetDynPacket::SetData(uint8_t* data, uint32_t size) {
    CNetPacket::SetData(data, size);
    SyncBody();
}

uint32_t CNetDynPacket::GetSize() const {
    return m_bodySize;
}

void CNetDynPacket::BeginReceive() {
    FreeData();
    m_data = m_header;
    m_size = kHeaderSize;
    m_headerPhase = true;
}

bool CNetDynPacket::OnBytesReceived(uint32_t done) {
    if (!m_headerPhase || done != m_size) {
        return true;
    }
    const uint32_t length = CByteReader(m_header, kHeaderSize).ReadU32();
    m_headerPhase = false;
    if (length > m_maxBodySize) {
        return false;
    }
    return Allocate(length) != nullptr;
}

void CNetDynPacket::BeginSend() {
    CNetPacket::BeginSend();
    for (uint32_t i = 0; i < kHeaderSize; ++i) {
        m_header[i] = static_cast<uint8_t>(m_bodySize >> (8 * i));
    }
    m_data = m_header;
    m_size = kHeaderSize;
    m_headerPhase = true;
}

void CNetDynPacket::OnBytesSent(uint32_t done) {
    if (!m_headerPhase || done != m_size) {
        return;
    }
    m_done = 0;
    m_data = m_body;
    m_size = m_bodySize;
    m_headerPhase = false;
}
