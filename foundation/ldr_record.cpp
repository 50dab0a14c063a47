#include "foundation/ldr_record.h"

#include <utility>

bool CLdrRecord::SortsBefore(const CLdrRecord& other) const {
    // std::string compares bytes as unsigned values, as the C library's string comparison does.
    const int order = name.compare(other.name);
    if (order != 0) {
        return order < 0;
    }
    return time <= other.time;
}

void CLdrRecord::Swap(CLdrRecord& other) {
    std::swap(*this, other);
}
