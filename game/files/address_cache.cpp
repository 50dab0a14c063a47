/*
 * Keeps the recent addresses in a fixed array that Read fills from the file, Push shifts and Write
 * stores back. Decode serves both directions: Read loads through it, and Write uses it to tell
 * whether the file about to be replaced is still readable.
 */
#include "game/files/address_cache.h"

#include <vector>

#include "game/files/data_file.h"
#include "platform/classlib/archive.h"
#include "platform/classlib/mem_file.h"

bool CAddressCache::Read() {
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(kFileName, bytes, kMaxFileBytes)) {
        m_entries = {};
        return false;
    }
    return Decode(bytes.data(), bytes.size());
}

bool CAddressCache::Decode(const uint8_t* data, size_t size) {
    CMemFile file(data, size);
    CArchive archive(&file, CArchive::load);
    for (CString& entry : m_entries) {
        archive >> entry;
    }
    if (archive.IsFailed()) {
        m_entries = {};
        return false;
    }
    return true;
}

void CAddressCache::Store(CArchive& archive) const {
    for (const CString& entry : m_entries) {
        archive << entry;
    }
}

bool CAddressCache::Write() const {
    const auto readable = [](const std::vector<uint8_t>& bytes) {
        // A scratch cache takes the decoded entries, so checking the old file leaves this object's
        // entries alone.
        return CAddressCache().Decode(bytes.data(), bytes.size());
    };
    return WriteDataFile(
        kFileName, [this](CArchive& archive) { Store(archive); }, readable, kMaxFileBytes);
}

void CAddressCache::Push(const CString& address) {
    // Copying starts at the oldest end; the other direction would spread entry 0 over the whole
    // array.
    for (size_t i = kEntryCount - 1; i > 0; --i) {
        m_entries[i] = m_entries[i - 1];
    }
    m_entries[0] = address;
}
