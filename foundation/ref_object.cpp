/*
 * Gives up one reference; the last one deletes the object itself.
 */
#include "foundation/ref_object.h"

int32_t CRefObject::Release() {
    if (m_refCount == 0 || --m_refCount == 0) {
        delete this;
        return 0;
    }
    return m_refCount;
}
