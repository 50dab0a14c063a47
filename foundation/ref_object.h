#pragma once

#include <cstdint>

// Intrusive reference count. Objects start at 0; every holder adds one reference and releases it
// once.
class CRefObject {
public:
    CRefObject() = default;
    CRefObject(const CRefObject&) = delete;
    CRefObject& operator=(const CRefObject&) = delete;
    virtual ~CRefObject() = default;

    int32_t AddRef() { return ++m_refCount; }
    // A release at count 0 deletes at once: a fresh object released without AddRef is deleted.
    int32_t Release();
    int32_t GetRefCount() const { return m_refCount; }

private:
    int32_t m_refCount = 0;
};
