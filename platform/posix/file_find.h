#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/classlib/cstring.h"
#include "platform/posix/file_time.h"

// An open directory, closed when its last holder lets go.
class CDirectoryHandle {
public:
    explicit CDirectoryHandle(int descriptor) : m_descriptor(descriptor) {}
    ~CDirectoryHandle();
    CDirectoryHandle(const CDirectoryHandle&) = delete;
    CDirectoryHandle& operator=(const CDirectoryHandle&) = delete;

    int Get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// What opening a file for its first bytes found.
struct CFileHead {
    static constexpr size_t kMaxBytes = 16;

    // A regular file (when it could not be opened, as a stat of its name says); the rest is
    // only meaningful then.
    bool regular = false;
    CTime lastWrite;
    uint64_t length = 0;
    // How many bytes were read from its start (0 when it could not be opened).
    size_t got = 0;
    uint8_t bytes[kMaxBytes] = {};
};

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
    // Whether the listing called the current entry a regular file; asks the system only when the
    // listing did not tell its kind.
    bool IsListedFile() const;
    // The directory being listed, kept open for as long as the handle is held.
    const std::shared_ptr<const CDirectoryHandle>& GetDirectory() const { return m_directory; }

    // Opens name in directory (never following a link) for its first bytes (at most
    // CFileHead::kMaxBytes); its length and time come from the open file. With bytes 0 it only
    // looks at the name (stat). Safe on any thread.
    static CFileHead ReadHead(const CDirectoryHandle& directory, const char* name, size_t bytes);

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
    void Close();

    // Every name of the directory, each ending with a NUL.
    std::vector<char> m_names;
    // Filled lazily by the const questions above.
    mutable std::vector<Entry> m_entries;
    CString m_name;
    size_t m_next = 0;
    // The directory while it is listed, else null.
    std::shared_ptr<const CDirectoryHandle> m_directory;
};
