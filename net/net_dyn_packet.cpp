/*
 * Keeps the body apart from the transfer window that the socket moves: m_body and m_bodySize stay
 * put while m_data and m_size cover the length, the body or both. Receiving goes through a length
 * window and then an allocated body window; sending uses one window when the body has room in
 * front, else two. Each switch of window must also set m_done back to 0.
 */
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
    m_framed = false;
}

uint8_t* CNetDynPacket::Allocate(uint32_t size) {
    // Keeps kHeaderSize + size from wrapping round to a small allocation.
    if (size > UINT32_MAX - kHeaderSize) {
        FreeData();
        return nullptr;
    }
    uint8_t* frame = CNetPacket::Allocate(kHeaderSize + size);
    if (!frame) {
        SyncBody();
        return nullptr;
    }
    // m_ownedData still holds the start of the frame; only the window moves past the length.
    m_data = frame + kHeaderSize;
    m_size = size;
    SyncBody();
    m_framed = true;
    return m_data;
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
    m_framed = false;
}

void CNetDynPacket::SetFramedData(uint8_t* frame, uint32_t bodySize) {
    SetData(frame + kHeaderSize, bodySize);
    m_framed = bodySize <= UINT32_MAX - kHeaderSize;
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
    // Allocate also resets m_done through FreeData, so the body is read from its start. A length
    // of 0 gives an empty window that is complete without another read.
    return Allocate(length) != nullptr;
}

void CNetDynPacket::BeginSend() {
    CNetPacket::BeginSend();
    uint8_t* header = m_framed ? m_body - kHeaderSize : m_header;
    for (uint32_t i = 0; i < kHeaderSize; ++i) {
        // Low byte first: a body of 300 bytes gives 0x2C, 0x01, 0, 0, and a framed window is then
        // 304 bytes long.
        header[i] = static_cast<uint8_t>(m_bodySize >> (8 * i));
    }
    m_data = header;
    m_headerPhase = !m_framed;
    m_size = m_framed ? kHeaderSize + m_bodySize : kHeaderSize;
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
