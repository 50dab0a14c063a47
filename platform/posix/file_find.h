#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/classlib/cstring.h"
#include "platform/posix/file_time.h"

// The class library's file finder over one directory. Entries come in byte order of their names
// so that whatever reads a tree sees it the same way every time; "." and ".." are left out.
// Symbolic links are reported as links and never followed.
class CFileFind {
public:
    // Reads the directory; false when it cannot be opened.
    bool FindFile(const CString& directory);
    // Moves to the next entry (the first on the first call); false after the last.
    bool FindNextFile();

    const CString& GetFileName() const { return Current().name; }
    bool IsDirectory() const { return Current().kind == Kind::directory; }
    bool IsRegularFile() const { return Current().kind == Kind::file; }
    CTime GetLastWriteTime() const { return Current().lastWrite; }
    uint64_t GetLength() const { return Current().length; }

private:
    enum class Kind { file, directory, other };
    struct Entry {
        CString name;
        Kind kind = Kind::other;
        CTime lastWrite;
        uint64_t length = 0;
    };

    const Entry& Current() const { return m_entries[m_next - 1]; }

    std::vector<Entry> m_entries;
    size_t m_next = 0;
};
