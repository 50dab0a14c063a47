#pragma once

#include <cstdint>
#include <memory>

#include "net/net_dyn_packet.h"
#include "platform/classlib/archive.h"
#include "platform/classlib/mem_file.h"

class CNetSharedBase;

// A length-framed body written or read through an archive over a memory file. Until it is sent
// the archive stores into a growing memory file that starts with room for the length; the first
// send takes those bytes as the frame.
// A received body is opened for reading when it is complete.
class CNetArchivePacket : public CNetDynPacket {
public:
    static const CRuntimeClass classCNetArchivePacket;
    // Kinds of a shared-object reference on the wire.
    static constexpr uint32_t kRefByIndex = 0;
    static constexpr uint32_t kRefById = 1;
    static constexpr uint32_t kRefNone = 2;

    CNetArchivePacket();
    const CRuntimeClass* GetRuntimeClass() const override;
    ~CNetArchivePacket() override;

    void BeginSend() override;
    void OnReceiveComplete() override;

    CArchive& GetArchive();

    // The first reference to an object on a connection goes by id, later ones by the index the
    // object took in the connection's sent-object table.
    void WriteObjectRef(CNetSharedBase* object);
    // The object, or null for none, for an id no live object has and for an object destroyed
    // since; an index never received fails the archive.
    CNetSharedBase* ReadObjectRef();

protected:
    // True once the first send has taken the written bytes as the body.
    bool IsFinished() const { return m_finished; }
    // Takes over another packet's received body and its loading archive.
    void TakeReceivedBody(CNetArchivePacket& receiver);

private:
    // The memory file and the archive over it, made and freed in one piece.
    struct Stream;

    // Receivers and decoded messages never store: the storing archive is made when first asked.
    void OpenStore();

    std::unique_ptr<Stream> m_stream;
    bool m_finished = false;
    std::unique_ptr<uint8_t[]> m_detachedBody;
};
