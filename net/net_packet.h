#pragma once

#include <cstdint>
#include <memory>

#include "platform/classlib/runtime_class.h"

class CNetSocket;

// A byte buffer on its way through a socket queue: the transfer window, how much of it has moved,
// and the link to the next packet of the queue. Reference-counted; the count starts at 0.
class CNetPacket : public CObject {
public:
    static const CRuntimeClass classCNetPacket;

    CNetPacket() = default;
    const CRuntimeClass* GetRuntimeClass() const override;
    ~CNetPacket() override;

    virtual void FreeData();
    // A new owned window of size bytes; null (and an empty window) when there is no memory.
    virtual uint8_t* Allocate(uint32_t size);
    virtual uint8_t* GetData();
    virtual uint8_t* GetDataAt(uint32_t offset);
    virtual uint8_t* GetDataPtr();
    // Points the window at the caller's bytes, which the packet does not own.
    virtual void SetData(uint8_t* data, uint32_t size);
    virtual uint32_t GetSize() const;
    virtual int32_t AddRef();
    // Deletes the packet when the count goes from 1 to 0.
    virtual int32_t Release();
    virtual void BeginReceive();
    // False when the bytes received make the packet unusable; the connection then fails.
    virtual bool OnBytesReceived(uint32_t done);
    virtual void OnReceiveComplete();
    virtual void BeginSend();
    virtual void OnBytesSent(uint32_t done);
    virtual void OnSendComplete();
    virtual void OnError(int errorCode);

    CNetSocket* GetSocket() const { return m_socket; }
    int32_t GetRefCount() const { return m_refCount; }
    uint32_t GetDone() const { return m_done; }

protected:
    friend class CNetSocket;

    uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
    uint32_t m_done = 0;
    CNetPacket* m_next = nullptr;
    // Set while the window is the packet's own allocation.
    std::unique_ptr<uint8_t[]> m_ownedData;
    CNetSocket* m_socket = nullptr;
    int32_t m_refCount = 0;
    // What the packet counts for in its socket's send queue.
    uint64_t m_queuedBytes = 0;
};
