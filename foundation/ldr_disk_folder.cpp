/*
 * Keeps a flat array of pointers to the base class's chained record blocks and rebuilds it after
 * each scan, so a record number leads to its record without walking the chain.
 */
#include "foundation/ldr_disk_folder.h"

CLdrDiskFolder::CLdrDiskFolder(const char* root) : CLdrFolder(nullptr) {
    if (root) {
        SetRoot(root);
        Scan("");
    }
}

CLdrDiskFolder::~CLdrDiskFolder() = default;

void CLdrDiskFolder::Scan(const CString& directory) {
    CLdrFolder::Scan(directory);
    RebuildIndex();
}

void CLdrDiskFolder::Clear() {
    m_blockIndex.clear();
    m_blockCount = 0;
    CLdrFolder::Clear();
}

CLdrRecord* CLdrDiskFolder::GetRecord(uint32_t index) {
    if (index >= m_recordCount) {
        return nullptr;
    }
    // Blocks fill up before the next one is chained, so record 130 is slot 2 of block 2.
    return &m_blockIndex[index / CLdrRecordBlock::kSlots]->records[index % CLdrRecordBlock::kSlots];
}

void CLdrDiskFolder::RebuildIndex() {
    m_blockIndex.clear();
    for (CLdrRecordBlock* block = m_firstBlock.get(); block; block = block->next.get()) {
        m_blockIndex.push_back(block);
    }
    m_blockCount = static_cast<uint32_t>(m_blockIndex.size());
}
