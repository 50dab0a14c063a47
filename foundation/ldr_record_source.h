#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/classlib/cstring.h"

class CFile;
class CLdrDecompressor;
class CLdrFolder;
class CLdrRecord;

// Where a record's bytes come from: a loose file, a loose ".comp" file, or an archive entry
// stored plainly or compressed. Whole-file loads and streams both read records through it, so
// the choice is made in one place.
class CLdrRecordSource {
public:
    CLdrRecordSource();
    ~CLdrRecordSource();
    CLdrRecordSource(const CLdrRecordSource&) = delete;
    CLdrRecordSource& operator=(const CLdrRecordSource&) = delete;

    // Opens the record's bytes at their start, through the folder's disk paths for loose files;
    // false (nothing open) when a loose file cannot be opened.
    bool Open(const CLdrFolder& folder, const CLdrRecord& record);
    void Close();
    // Copies up to n bytes of the record from position on and returns how many came from the
    // source. A compressed source decodes forward only: position must be where the last read
    // stopped.
    size_t Read(uint32_t position, void* buffer, size_t n);
    bool IsOpen() const { return m_source != nullptr; }
    bool IsCompressed() const { return m_decoder != nullptr; }

    // The file a problem with the record's bytes is reported under: the ".comp" file of a loose
    // compressed record, else the record's own path.
    static CString ReportName(const CLdrRecord& record);

private:
    std::unique_ptr<CFile> m_ownFile;
    // The own file or the archive holding the entry.
    CFile* m_source = nullptr;
    // Where the record's bytes (or their bit stream) start in the source.
    uint64_t m_start = 0;
    std::unique_ptr<CLdrDecompressor> m_decoder;
};
