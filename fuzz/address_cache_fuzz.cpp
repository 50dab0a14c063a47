// Reads random bytes as "ipcache.data": a damaged file gives empty entries, and what the entries
// store reads back to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/files/address_cache.h"
#include "game/files/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CAddressCache cache;
    const bool read = cache.Decode(data, size);
    std::vector<uint8_t> stored;
    for (size_t i = 0; i < CAddressCache::kEntryCount; ++i) {
        if (!read && !cache.GetEntry(i).empty()) {
            std::abort();
        }
    }
    StoreArchiveBytes([&](CArchive& archive) { cache.Store(archive); }, stored);
    CAddressCache again;
    if (!again.Decode(stored.data(), stored.size())) {
        std::abort();
    }
    for (size_t i = 0; i < CAddressCache::kEntryCount; ++i) {
        if (again.GetEntry(i) != cache.GetEntry(i)) {
            std::abort();
        }
    }
    return 0;
}
