#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/classlib/cstring.h"
#include "platform/posix/file_time.h"

// The class library's file finder over one directory. Entries come in byte order of their names
// so that whatever reads a tree sees it the same way every time; "." and ".." are left out.
// Symbolic links are reported as links and never followed. The directory stays open while the
// finder lives, so a walk reaches its entries and subdirectories without resolving full paths.
class CFileFind {
public:
    CFileFind() = default;
    ~CFileFind();
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // Reads the directory; false when it cannot be opened.
    bool FindFile(const CString& directory);
    // Reads the parent's current entry as a directory; false when it is none or cannot be opened.
    bool FindFile(const CFileFind& parent);
    // Moves to the next entry (the first on the first call); false after the last.
    bool FindNextFile();

    const CString& GetFileName() const { return Current().name; }
    bool IsDirectory() const { return Current().kind == Kind::directory; }
    bool IsRegularFile() const { return Current().kind == Kind::file; }
    CTime GetLastWriteTime() const { return Current().lastWrite; }
    uint64_t GetLength() const { return Current().length; }
    // Reads up to n bytes from the start of the current entry; how many were read (0 on failure).
    size_t ReadHead(void* buffer, size_t n) const;

private:
    enum class Kind { file, directory, other };
    struct Entry {
        CString name;
        Kind kind = Kind::other;
        CTime lastWrite;
        uint64_t length = 0;
    };

    const Entry& Current() const { return m_entries[m_next - 1]; }
    bool ReadEntries(int descriptor);
    void Close();

    std::vector<Entry> m_entries;
    size_t m_next = 0;
    int m_descriptor = -1;
};
