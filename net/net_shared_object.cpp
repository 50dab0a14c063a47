/*
 * Keeps the live shared objects in one linked list, newest first, and searches it from the head by
 * id or serial. Ids can repeat, after a reset or once the last object is gone; serials do not, so
 * stored references use them.
 */
#include "net/net_shared_object.h"

namespace {

CNetSharedBase* g_head = nullptr;
uint64_t g_nextSerial = 1;
uint32_t g_nextId = 0;
uint32_t g_liveCount = 0;

}  // namespace

CNetSharedBase::CNetSharedBase() : m_serial(g_nextSerial++) {}

CNetSharedBase::~CNetSharedBase() {
    Unlink();
}

// 0 is also the initial m_networkConnection, so it must not count as a match.
int32_t CNetSharedBase::GetNetworkIndex(uint64_t connection) const {
    return connection != 0 && connection == m_networkConnection ? m_networkIndex : -1;
}

void CNetSharedBase::SetNetworkIndex(uint64_t connection, int32_t index) {
    m_networkConnection = connection;
    m_networkIndex = index;
}

void CNetSharedBase::Link() {
    m_previous = nullptr;
    m_next = g_head;
    if (g_head) {
        g_head->m_previous = this;
    }
    g_head = this;
    m_linked = true;
}

void CNetSharedBase::Unlink() {
    if (!m_linked) {
        return;
    }
    if (m_previous) {
        m_previous->m_next = m_next;
    } else {
        g_head = m_next;
    }
    if (m_next) {
        m_next->m_previous = m_previous;
    }
    m_next = nullptr;
    m_previous = nullptr;
    m_linked = false;
}

CNetSharedBase* CNetSharedBase::FindById(uint32_t id) {
    // If an older object with the same id outlives a counter reset, the newer one is found first.
    for (CNetSharedBase* object = g_head; object; object = object->m_next) {
        if (object->GetId() == id) {
            return object;
        }
    }
    return nullptr;
}

CNetSharedBase* CNetSharedBase::FindBySerial(uint64_t serial) {
    for (CNetSharedBase* object = g_head; object; object = object->m_next) {
        if (object->m_serial == serial) {
            return object;
        }
    }
    return nullptr;
}

CNetSharedObject::CNetSharedObject() : m_id(g_nextId++) {
    ++g_liveCount;
    // The object must not be in the list before this point: FindById calls GetId, which is pure in
    // the base.
    Link();
}

CNetSharedObject::~CNetSharedObject() {
    if (--g_liveCount == 0) {
        // With objects 0, 1 and 2, destroying two leaves the next id at 3; destroying all three
        // sets it back to 0.
        g_nextId = 0;
    }
    Unlink();
}

void CNetSharedObject::ResetIdCounter() {
    g_nextId = 0;
}

uint32_t CNetSharedObject::GetLiveCount() {
    return g_liveCount;
}
