/*
 * Keeps a record for each class, so that objects can be created from a class name and their type
 * tested at run time. Constructing a record registers it; FromName searches the registry, and
 * IsDerivedFrom follows the base links.
 */
#include "platform/classlib/runtime_class.h"

#include <mutex>
#include <vector>

namespace {

struct ClassRegistry {
    std::mutex lock;
    std::vector<const CRuntimeClass*> classes;
};

// Built on first use so that records of static objects in any translation unit can register.
ClassRegistry& Registry() {
    static ClassRegistry registry;
    return registry;
}

}  // namespace

// Having no create function, this class makes CreateObject return null.
const CRuntimeClass CObject::classCObject{"CObject", 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* base) const {
    return GetRuntimeClass()->IsDerivedFrom(base);
}

CRuntimeClass::CRuntimeClass(const char* name, uint32_t schema, CreateFunction create,
                             const CRuntimeClass* base)
    : m_lpszClassName(name), m_wSchema(schema), m_pfnCreateObject(create), m_pBaseClass(base) {
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // The registry keeps the pointer and has no removal, so a record must live as long as lookups
    // can happen.
    registry.classes.push_back(this);
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // Records are compared by address, and a class counts as derived from itself.
    for (const CRuntimeClass* current = this; current; current = current->m_pBaseClass) {
        if (current == base) {
            return true;
        }
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const CString& name) {
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (const CRuntimeClass* record : registry.classes) {
        // If two records share a name, the one registered first is found.
        if (name == record->m_lpszClassName) {
            return record;
        }
    }
    return nullptr;
}
