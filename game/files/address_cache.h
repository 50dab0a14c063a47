#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/classlib/cstring.h"

class CArchive;

// The five most recently typed server addresses, entry 0 the newest, kept in "ipcache.data" in
// the working directory as five archive strings. The file is outside input: a missing, short or
// damaged file gives five empty entries. Entries are written back as they were read, also those
// longer than an address the screen lets the player type.
class CAddressCache {
public:
    static constexpr const char* kFileName = "ipcache.data";
    static constexpr size_t kEntryCount = 5;
    // The longest address the server list lets the player type.
    static constexpr size_t kMaxAddressLength = 32;
    // A file of typed addresses is at most 165 bytes; anything past this is not read.
    static constexpr size_t kMaxFileBytes = 4096;

    // Reads the file; false (and an empty cache) when it is missing or damaged.
    bool Read();
    // Writes the file through a fresh temporary file renamed into place; false on failure.
    bool Write() const;

    // The entries from the bytes of a file; false, with every entry empty, when they are damaged.
    bool Decode(const uint8_t* data, size_t size);
    // The five entries in order, as the file holds them.
    void Store(CArchive& archive) const;

    // Moves every entry down one place, dropping the oldest, and puts the address first; an
    // address already in the cache, or an empty one, goes in all the same.
    void Push(const CString& address);

    const CString& GetEntry(size_t index) const { return m_entries[index]; }

private:
    std::array<CString, kEntryCount> m_entries;
};
