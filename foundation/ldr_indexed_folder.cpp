#include "foundation/ldr_indexed_folder.h"

#include <algorithm>
#include <utility>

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

// Which of two records with equal name and time ends up last, and so stays visible, depends on
// this exact partition; a different sort, stable or not, would show another copy. The partition
// runs on record numbers, and the records move to their places once at the end.
void CLdrIndexedFolder::Sort(uint32_t first, uint32_t end) {
    end = std::min(end, m_recordCount);
    if (first >= end || end - first < 2) {
        return;
    }
    SortOrder order;
    order.records.reserve(end - first);
    order.numbers.reserve(end - first);
    for (uint32_t i = first; i < end; ++i) {
        order.records.push_back(GetRecord(i));
        order.numbers.push_back(i - first);
    }
    SortNumbers(order, 0, end - first);
    // Where each record goes; every swap puts one record in its final slot.
    std::vector<uint32_t> target(order.numbers.size());
    for (uint32_t slot = 0; slot < target.size(); ++slot) {
        target[order.numbers[slot]] = slot;
    }
    for (uint32_t slot = 0; slot < target.size(); ++slot) {
        while (target[slot] != slot) {
            const uint32_t to = target[slot];
            order.records[slot]->Swap(*order.records[to]);
            std::swap(target[slot], target[to]);
        }
    }
}

void CLdrIndexedFolder::SortNumbers(SortOrder& order, uint32_t first, uint32_t end) {
    while (first < end && end - first >= 2) {
        const uint32_t mid = Partition(order, first, end);
        // The smaller side recurses and the larger one loops, so the depth stays logarithmic.
        if (mid - first < end - mid) {
            SortNumbers(order, first, mid);
            first = mid + 1;
        } else {
            SortNumbers(order, mid + 1, end);
            end = mid;
        }
    }
}

uint32_t CLdrIndexedFolder::Partition(SortOrder& order, uint32_t first, uint32_t end) {
    const auto before = [&order](uint32_t a, uint32_t b) {
        return order.records[order.numbers[a]]->SortsBefore(*order.records[order.numbers[b]]);
    };
    uint32_t last = end - 1;
    uint32_t mid = first + (last - first) / 2;
    uint32_t lo = first;
    for (;;) {
        while (lo < mid && before(lo, mid)) {
            ++lo;
        }
        while (mid < last && before(mid, last)) {
            --last;
        }
        if (lo == last) {
            return mid;
        }
        std::swap(order.numbers[lo], order.numbers[last]);
        if (lo == mid) {
            mid = last;
        } else if (last == mid) {
            mid = lo;
        }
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
