#pragma once

#include <cstdint>

// A game object that exists on both machines and can be named in messages. Its network index is
// the slot it took in the sent-object table of one connection; for any other connection the
// object has none and goes by id again.
class CNetSharedBase {
public:
    CNetSharedBase();
    CNetSharedBase(const CNetSharedBase&) = delete;
    CNetSharedBase& operator=(const CNetSharedBase&) = delete;
    virtual ~CNetSharedBase();
    virtual uint32_t GetId() const = 0;

    // The index on the given connection, or -1.
    int32_t GetNetworkIndex(uint64_t connection) const;
    void SetNetworkIndex(uint64_t connection, int32_t index);
    // Never reused while the program runs, so a weak reference can tell a destroyed object.
    uint64_t GetSerial() const { return m_serial; }

    // The newest live object with that id, or null.
    static CNetSharedBase* FindById(uint32_t id);
    // The live object with that serial, or null once it has been destroyed.
    static CNetSharedBase* FindBySerial(uint64_t serial);

protected:
    // Adds the object at the head of the list of live shared objects (newest first).
    void Link();
    void Unlink();

private:
    int32_t m_networkIndex = -1;
    uint64_t m_networkConnection = 0;
    CNetSharedBase* m_next = nullptr;
    CNetSharedBase* m_previous = nullptr;
    bool m_linked = false;
    uint64_t m_serial;
};

// The shared part of enemies and powerups. Both machines build a level's objects in the same
// order, so an object gets the same id on both as long as both counters restart together.
class CNetSharedObject : public CNetSharedBase {
public:
    CNetSharedObject();
    ~CNetSharedObject() override;
    uint32_t GetId() const override { return m_id; }

    // Restarts the ids at 0; both sides call it when they load a level.
    static void ResetIdCounter();
    static uint32_t GetLiveCount();

private:
    uint32_t m_id;
};
