/*
 * Steps an index through the global folder's records and skips the shadowed ones.
 */
#include "foundation/gfx_file_iterator.h"

#include "foundation/global_folder.h"

bool CGfxFileIterator::Next() {
    CLdrContainerFolder& folder = GetGlobalFolder();
    // The signed 64-bit index lets -1 stand before the first record, so the increment starts at 0.
    for (++m_index; m_index < static_cast<int64_t>(folder.GetRecordCount()); ++m_index) {
        CLdrRecord* record = folder.GetRecord(static_cast<uint32_t>(m_index));
        if (!record->IsShadowed()) {
            m_record = record;
            return true;
        }
    }
    m_record = nullptr;
    m_index = -1;
    return false;
}
