/*
 * Stores rows of four integers in the order added, beside two numbers fixed at construction.
 */
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// A list of four-value records; the display keeps two that nothing reads.
class CGfxRecordList {
public:
    using Entry = std::array<uint32_t, 4>;

    CGfxRecordList(uint32_t first, uint32_t second) : m_first(first), m_second(second) {}
    virtual ~CGfxRecordList() = default;

    void Reserve(uint32_t count) { m_entries.reserve(count); }
    // May move the rows in memory, so don't hold a reference to one across this call.
    void Add(const Entry& entry) { m_entries.push_back(entry); }
    uint32_t GetFirst() const { return m_first; }
    uint32_t GetSecond() const { return m_second; }
    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    uint32_t m_first;
    uint32_t m_second;
    std::vector<Entry> m_entries;
};
