#pragma once

#include <cstdint>
#include <new>

#include "platform/classlib/cstring.h"

class CArchive;
struct CRuntimeClass;

// The class library's root of serializable objects: a runtime class record and a Serialize hook.
class CObject {
public:
    static const CRuntimeClass classCObject;

    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& archive);

    bool IsKindOf(const CRuntimeClass* base) const;
};

// A runtime class record. Every record registers itself by name when it is constructed, so the
// records of static objects are known before the program's main runs.
struct CRuntimeClass {
    using CreateFunction = CObject* (*)();

    CRuntimeClass(const char* name, uint32_t schema, CreateFunction create,
                  const CRuntimeClass* base);
    CRuntimeClass(const CRuntimeClass&) = delete;
    CRuntimeClass& operator=(const CRuntimeClass&) = delete;

    // A new object of the class, or null when the class has no creation function or no memory.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;

    // The registered record with exactly this name (case-sensitive), or null; looked up under
    // the registry's lock.
    static const CRuntimeClass* FromName(const CString& name);

    const char* m_lpszClassName;
    uint32_t m_wSchema;
    CreateFunction m_pfnCreateObject;
    const CRuntimeClass* m_pBaseClass;
};

// The creation function of a dynamically creatable class.
template <class T>
CObject* CreateObjectOf() {
    return new (std::nothrow) T;
}
