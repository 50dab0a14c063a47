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
// An entry is looked at (stat) only when something asks for more than the kind the listing
// gave, so a walk pays for no system call it does not need.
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

    const CString& GetFileName() const { return m_name; }
    bool IsDirectory() const;
    bool IsRegularFile() const;
    CTime GetLastWriteTime() const;
    uint64_t GetLength() const;
    // Opens the current entry for reading when the listing called it a regular file; its length
    // and time then come from the open file, and ReadHead reads it without opening it again.
    // False (nothing changed) when it cannot be opened.
    bool OpenFile();
    // Reads up to n bytes from the start of the current entry; how many were read (0 on failure).
    size_t ReadHead(void* buffer, size_t n) const;

private:
    enum class Kind : uint8_t { unknown, file, directory, other };
    struct Entry {
        size_t nameOffset = 0;
        size_t nameLength = 0;
        // The first eight bytes of the name as one number, so most comparisons need no more.
        uint64_t sortKey = 0;
        Kind kind = Kind::unknown;
        // Whether time and length are known (from a stat or from the open file).
        bool looked = false;
        CTime lastWrite;
        uint64_t length = 0;
    };

    // The current entry after its stat, made on the first question that needs it.
    const Entry& Looked() const;
    bool ReadEntries(int descriptor);
    void CloseFile();
    void Close();

    // Every name of the directory, each ending with a NUL.
    std::vector<char> m_names;
    // Filled lazily by the const questions above.
    mutable std::vector<Entry> m_entries;
    CString m_name;
    size_t m_next = 0;
    int m_descriptor = -1;
    // The current entry while it is open (OpenFile), else -1.
    int m_file = -1;
};
