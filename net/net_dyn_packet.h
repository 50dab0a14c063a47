#pragma once

#include <cstdint>

#include "net/net_packet.h"

// A body behind a 4-byte little-endian length. GetData and GetSize answer for the body.
//
// A body the packet allocated, or one set with SetFramedData, has room for the length in front of
// it: the length is written there and the whole frame goes out as one transfer window, so one
// write sends it. A body set with SetData goes out as two windows, the length's and then the
// body's.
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

protected:
    // Makes the bytes that follow kHeaderSize bytes of room at frame the body. The packet does
    // not own them.
    void SetFramedData(uint8_t* frame, uint32_t bodySize);

private:
    void SyncBody();

    uint8_t* m_body = nullptr;
    uint32_t m_bodySize = 0;
    uint8_t m_header[kHeaderSize] = {};
    bool m_headerPhase = false;
    // The body has room for the length in front of it.
    bool m_framed = false;
    uint32_t m_maxBodySize = kMaxBodySize;
};
