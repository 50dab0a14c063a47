#include "foundation/ldr_indexed_folder.h"

#include <algorithm>
#include <utility>
#include <vector>

CLdrIndexedFolder::CLdrIndexedFolder(const char* root) : CLdrDiskFolder(nullptr) {
    if (root) {
        Mount(root);
    }
}

CLdrIndexedFolder::~CLdrIndexedFolder() = default;

CLdrRecord* CLdrIndexedFolder::Find(const CString& name) {
    const CString wanted = LdrNormalizeName(name);
    uint32_t lo = 0;
    uint32_t hi = m_recordCount;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        CLdrRecord* record = GetRecord(mid);
        const int order = record->name.compare(wanted);
        if (order < 0) {
            lo = mid + 1;
        } else if (order > 0) {
            hi = mid;
        } else {
            // Step to the newest copy, never past the records of this name.
            uint32_t index = mid;
            while (record->IsShadowed() && index + 1 < m_recordCount &&
                   GetRecord(index + 1)->name == wanted) {
                record = GetRecord(++index);
            }
            return record;
        }
    }
    return nullptr;
}

void CLdrIndexedFolder::Mount(const CString& root) {
    SetRoot(root);
    Scan("");
    Sort(0, m_recordCount);
    MarkShadowed();
}

void CLdrIndexedFolder::Sort(uint32_t first, uint32_t end) {
    end = std::min(end, m_recordCount);
    if (first >= end || end - first < 2) {
        return;
    }
    // Sorting pointers and moving each record once keeps the blocks where they are; a stable
    // sort leaves records of equal name and time in the order mounting met them.
    std::vector<CLdrRecord*> order;
    order.reserve(end - first);
    for (uint32_t i = first; i < end; ++i) {
        order.push_back(GetRecord(i));
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const CLdrRecord* a, const CLdrRecord* b) { return a->SortsBefore(*b); });
    std::vector<CLdrRecord> sorted;
    sorted.reserve(order.size());
    for (CLdrRecord* record : order) {
        sorted.push_back(std::move(*record));
    }
    for (uint32_t i = first; i < end; ++i) {
        GetRecord(i)->Swap(sorted[i - first]);
    }
}

void CLdrIndexedFolder::MarkShadowed() {
    for (uint32_t i = 0; i + 1 < m_recordCount; ++i) {
        CLdrRecord* record = GetRecord(i);
        if (record->name == GetRecord(i + 1)->name) {
            record->flags |= kLdrShadowed;
        }
    }
}
