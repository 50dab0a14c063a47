/*
 * Exchanges two whole records by moving them, so loaded contents change owner without a copy.
 */
#include "foundation/ldr_record.h"

#include <utility>

void CLdrRecord::Swap(CLdrRecord& other) {
    std::swap(*this, other);
}
