/*
 * Remembers, for one connection, which classes and objects each direction has named, as
 * append-only lists whose positions are the wire indexes. CNetObject looks a class up before
 * writing its tag and adds it after writing the name; the reading side adds what it decodes. A
 * full table ignores further entries, so two ends with equal capacities stay in step.
 */
#include "net/net_archive_socket.h"

#include <algorithm>

#include "net/net_shared_object.h"

namespace {

// Starts at 1 because CNetSharedBase treats connection 0 as no connection.
uint64_t g_nextConnectionSerial = 1;

}  // namespace

CNetArchiveSocket::CNetArchiveSocket(CNetSocketListener* listener, int32_t objectTableSize,
                                     int32_t classTableSize)
    : CNetSocket(listener),
      m_objectCapacity(std::max(objectTableSize, 0)),
      m_classCapacity(std::max(classTableSize, 0)),
      m_connectionSerial(g_nextConnectionSerial++) {}

int32_t CNetArchiveSocket::FindSentClass(const CRuntimeClass* runtimeClass) const {
    const auto found = std::find(m_sentClasses.begin(), m_sentClasses.end(), runtimeClass);
    return found == m_sentClasses.end() ? -1 : static_cast<int32_t>(found - m_sentClasses.begin());
}

void CNetArchiveSocket::AddSentClass(const CRuntimeClass* runtimeClass) {
    if (GetSentClassCount() < m_classCapacity) {
        m_sentClasses.push_back(runtimeClass);
    }
}

void CNetArchiveSocket::AddReceivedClass(const CRuntimeClass* runtimeClass) {
    if (GetReceivedClassCount() < m_classCapacity) {
        m_receivedClasses.push_back(runtimeClass);
    }
}

const CRuntimeClass* CNetArchiveSocket::GetReceivedClass(uint32_t index) const {
    return index < m_receivedClasses.size() ? m_receivedClasses[index] : nullptr;
}

// The sending side keeps only a count. With a capacity of 2 the calls return 0, 1 and then -1.
int32_t CNetArchiveSocket::AddSentObject() {
    if (m_sentObjectCount >= m_objectCapacity) {
        return -1;
    }
    return m_sentObjectCount++;
}

void CNetArchiveSocket::AddReceivedObject(const CNetSharedBase* object) {
    if (GetReceivedObjectCount() < m_objectCapacity) {
        // A null object still takes a slot, or each later index would be off by one.
        m_receivedObjects.push_back(object ? object->GetSerial() : 0);
    }
}

bool CNetArchiveSocket::GetReceivedObject(uint32_t index, CNetSharedBase*& object) const {
    object = nullptr;
    if (index >= m_receivedObjects.size()) {
        return false;
    }
    const uint64_t serial = m_receivedObjects[index];
    object = serial != 0 ? CNetSharedBase::FindBySerial(serial) : nullptr;
    return true;
}
