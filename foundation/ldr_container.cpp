#include "foundation/ldr_container.h"

#include <utility>

const CRuntimeClass CLdrContainer::classCLdrContainer{
    "CLdrContainer", 0xFFFF, &CreateObjectOf<CLdrContainer>, &CFile::classCFile};

CLdrContainer::~CLdrContainer() {
    // Unlinked one by one so a long chain does not recurse through the destructors.
    while (m_next) {
        m_next = std::move(m_next->m_next);
    }
    Close();
}
