#pragma once

#include <cstdint>
#include <vector>

#include "net/net_socket.h"

class CNetSharedBase;
struct CRuntimeClass;

// A connection socket with the per-connection tables of the wire format: the classes and shared
// objects each direction has named so far, so that later messages can name them by index. Both
// sides grow their tables in the same order, which keeps the indexes in step.
class CNetArchiveSocket : public CNetSocket {
public:
    // The game's table sizes.
    static constexpr int32_t kObjectTableSize = 4096;
    static constexpr int32_t kClassTableSize = 256;

    CNetArchiveSocket(CNetSocketListener* listener, int32_t objectTableSize,
                      int32_t classTableSize);

    // Identifies this connection to the shared objects' network indexes; never 0, never reused.
    uint64_t GetConnectionSerial() const { return m_connectionSerial; }

    // The index of a class sent before, or -1.
    int32_t FindSentClass(const CRuntimeClass* runtimeClass) const;
    void AddSentClass(const CRuntimeClass* runtimeClass);
    void AddReceivedClass(const CRuntimeClass* runtimeClass);
    // The class received under that index, or null when the index is not below the count or its
    // entry is none.
    const CRuntimeClass* GetReceivedClass(uint32_t index) const;
    int32_t GetReceivedClassCount() const { return static_cast<int32_t>(m_receivedClasses.size()); }
    int32_t GetSentClassCount() const { return static_cast<int32_t>(m_sentClasses.size()); }

    // The index the next sent object takes, or -1 when the table is full.
    int32_t AddSentObject();
    // Remembers the object (or none) weakly: an object destroyed since resolves to none.
    void AddReceivedObject(const CNetSharedBase* object);
    // False when the index is not below the count; otherwise object is the entry or null.
    bool GetReceivedObject(uint32_t index, CNetSharedBase*& object) const;
    int32_t GetReceivedObjectCount() const {
        return static_cast<int32_t>(m_receivedObjects.size());
    }
    int32_t GetSentObjectCount() const { return m_sentObjectCount; }

private:
    int32_t m_objectCapacity;
    int32_t m_classCapacity;
    uint64_t m_connectionSerial;
    // Serials of the received objects; 0 stands for none.
    std::vector<uint64_t> m_receivedObjects;
    int32_t m_sentObjectCount = 0;
    std::vector<const CRuntimeClass*> m_receivedClasses;
    std::vector<const CRuntimeClass*> m_sentClasses;
};
