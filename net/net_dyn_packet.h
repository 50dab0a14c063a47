#pragma once

#include <cstdint>

#include "net/net_packet.h"

// A body behind a 4-byte little-endian length. While the length moves the transfer window is the
// header; then it is the body. GetData and GetSize answer for the body.
class CNetDynPacket : public CNetPacket {
public:
    static const CRuntimeClass classCNetDynPacket;
    // The longest body a receiver accepts unless told otherwise; a longer one fails the
    // connection before anything is allocated for it.
    static constexpr uint32_t kMaxBodySize = 64 * 1024;
    static constexpr uint32_t kHeaderSize = 4;

    CNetDynPacket() = default;
    const CRuntimeClass* GetRuntimeClass() const override;

    void FreeData() override;
    uint8_t* Allocate(uint32_t size) override;
    uint8_t* GetData() override;
    uint8_t* GetDataAt(uint32_t offset) override;
    void SetData(uint8_t* data, uint32_t size) override;
    uint32_t GetSize() const override;
    void BeginReceive() override;
    bool OnBytesReceived(uint32_t done) override;
    void BeginSend() override;
    void OnBytesSent(uint32_t done) override;

    void SetMaxBodySize(uint32_t size) { m_maxBodySize = size; }
    bool IsInHeaderPhase() const { return m_headerPhase; }

private:
    void SyncBody();

    uint8_t* m_body = nullptr;
    uint32_t m_bodySize = 0;
    uint8_t m_header[kHeaderSize] = {};
    bool m_headerPhase = false;
    uint32_t m_maxBodySize = kMaxBodySize;
};
