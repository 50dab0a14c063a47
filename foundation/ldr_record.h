#pragma once

#include <cstdint>
#include <memory>

#include "platform/classlib/cstring.h"
#include "platform/posix/file_time.h"

class CLdrContainer;

// Record flags.
constexpr uint32_t kLdrCompressed = 1;  // the contents are an LZSS stream
constexpr uint32_t kLdrShadowed = 2;    // a newer record of the same name exists
constexpr uint32_t kLdrInArchive = 4;   // an entry of a ".container" archive

// One occurrence of a file name found while mounting.
class CLdrRecord {
public:
    // Orders by name bytes, then by time, so the newest of a name comes last; a record sorts
    // before an equal one. Inline: the mount's sort makes tens of thousands of these calls.
    bool SortsBefore(const CLdrRecord& other) const {
        // std::string compares bytes as unsigned values, as the C library's comparison does.
        const int order = name.compare(other.name);
        return order != 0 ? order < 0 : time <= other.time;
    }
    void Swap(CLdrRecord& other);

    bool IsShadowed() const { return (flags & kLdrShadowed) != 0; }
    // The path as found on disk.
    const CString& GetPath() const { return path.empty() ? name : path; }

    // Lower-cased relative path with a backslash between levels.
    CString name;
    // The same path in the letter case found on disk, for opening it on a file system that
    // tells cases apart (without the ".comp" suffix of a compressed file); empty when it is the
    // name itself, as most are, so the mount stores one string per record.
    CString path;
    uint32_t size = 0;
    CTime time;
    int32_t loadCount = 0;
    // The whole uncompressed contents while the load count is above 0.
    std::unique_ptr<uint8_t[]> data;
    uint32_t flags = 0;
    uint32_t archiveOffset = 0;
    // The open archive that holds an archive entry (owned by the folder).
    CLdrContainer* archive = nullptr;
};
