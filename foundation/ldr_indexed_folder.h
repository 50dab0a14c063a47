#pragma once

#include <cstdint>
#include <vector>

#include "foundation/ldr_disk_folder.h"

// Adds the sorted table: mounting sorts the records and hides older copies of a name, and
// lookups search the table.
class CLdrIndexedFolder : public CLdrDiskFolder {
public:
    explicit CLdrIndexedFolder(const char* root);
    ~CLdrIndexedFolder() override;

    // The newest record of the name (any letter case, '\' or '/' between levels), or null.
    CLdrRecord* Find(const CString& name) override;
    // Scans root, sorts the records and marks every older record of a name shadowed.
    void Mount(const CString& root);
    // Sorts records first to end (exclusive) by name bytes, then time.
    virtual void Sort(uint32_t first, uint32_t end);

private:
    // The records being sorted, by their number from the first, and the order reached so far.
    struct SortOrder {
        std::vector<CLdrRecord*> records;
        std::vector<uint32_t> numbers;
    };

    void SortNumbers(SortOrder& order, uint32_t first, uint32_t end);
    // Splits first to end around its middle record and returns where that record rests.
    uint32_t Partition(SortOrder& order, uint32_t first, uint32_t end);
    void MarkShadowed();
};
