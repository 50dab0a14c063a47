#pragma once

#include <vector>

#include "foundation/ldr_folder.h"

// Adds an index of the record blocks so records can be reached by number.
class CLdrDiskFolder : public CLdrFolder {
public:
    explicit CLdrDiskFolder(const char* root);
    ~CLdrDiskFolder() override;

    void Scan(const CString& directory) override;
    void Clear() override;
    // Record number i of the mount order (after mounting: of the sorted order).
    virtual CLdrRecord* GetRecord(uint32_t index);

protected:
    void RebuildIndex();

    std::vector<CLdrRecordBlock*> m_blockIndex;
    uint32_t m_blockCount = 0;
};
